#!/usr/bin/env bash
# Checks that every C++ file of the project is formatted as .clang-format
# says, and runs clang-tidy with the committed .clang-tidy over the sources
# (compile commands of the plain build, made when missing). Fails on any
# difference or finding.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/need.sh
install_missing clang-format=clang-format clang-tidy=clang-tidy cmake=cmake \
  ninja=ninja-build /usr/include/gtest/gtest.h=libgtest-dev \
  /usr/src/googletest=googletest /usr/include/archive.h=libarchive-dev \
  /usr/include/sqlite3.h=libsqlite3-dev

mapfile -t sources < <(git ls-files '*.cc' '*.h')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

[ -f build/default/compile_commands.json ] || cmake --preset default >/dev/null
# The bench is built only on request, so it has no compile commands here.
mapfile -t units < <(git ls-files '*.cc' ':!bench/')
echo "clang-tidy: ${#units[@]} files"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
printf '%s\n' "${units[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p build/default --quiet \
    >"$report" 2>/dev/null || true
if grep -E "(warning|error):" "$report"; then
  echo "clang-tidy found the above" >&2
  exit 1
fi
echo "lint: clean"
