#!/usr/bin/env bash
# Installs what the build and the tests need (when missing), builds with the
# given CMake preset (default: "default"; "sanitize" for ASan and UBSan) and
# runs every test through ctest.
set -euo pipefail
preset="${1:-default}"
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v faketime >/dev/null || need+=(faketime)
command -v script >/dev/null || need+=(bsdutils)
command -v crashwrite >/dev/null || need+=(crashmail)
# The reliability tests inject faults and signals with strace, hold locks
# with flock and run the programs as nobody with setpriv.
command -v strace >/dev/null || need+=(strace)
command -v setpriv >/dev/null || need+=(util-linux)
command -v flock >/dev/null || need+=(util-linux)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
if [ "${#need[@]}" -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

cmake --preset "$preset"
cmake --build --preset "$preset"
ctest --preset "$preset"
