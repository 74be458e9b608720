#!/usr/bin/env bash
# Installs what the build and the tests need (when missing), builds with the
# given CMake preset (default: "default"; "sanitize" for ASan and UBSan) and
# runs every test through ctest.
set -euo pipefail
preset="${1:-default}"
cd "$(dirname "$0")/.."

# The reliability tests inject faults and signals with strace, hold locks
# with flock and run the programs as nobody with setpriv; the end-to-end
# tests fix the clock with faketime's library (libfaketime), give the
# programs a terminal with script and write real packets with crashwrite;
# the tests of the web pages load them in headless Chromium, check them with
# tidy and the JSON documents with Python's jsonschema; the history file is
# read with the sqlite3 shell and written through libsqlite3.
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ \
  "$(faketime_library)=libfaketime" \
  script=bsdutils crashwrite=crashmail unzip=unzip strace=strace setpriv=util-linux \
  flock=util-linux /usr/include/gtest/gtest.h=libgtest-dev \
  /usr/src/googletest=googletest /usr/include/archive.h=libarchive-dev zip=zip \
  chromium=chromium tidy=tidy \
  /usr/lib/python3/dist-packages/jsonschema=python3-jsonschema \
  sqlite3=sqlite3 /usr/include/sqlite3.h=libsqlite3-dev

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
