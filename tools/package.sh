#!/usr/bin/env bash
# Builds the release preset and the Debian package torv with CPack, checks
# the package with lintian (any error or warning fails; every tag is shown)
# and prints the path of the .deb on standard output; everything else goes
# to standard error, so `deb="$(tools/package.sh)"` works.
set -euo pipefail
cd "$(dirname "$0")/.."
exec 3>&1 1>&2
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ gzip=gzip \
  dpkg-shlibdeps=dpkg-dev file=file lintian=lintian man=man-db \
  /usr/include/archive.h=libarchive-dev \
  /usr/include/sqlite3.h=libsqlite3-dev

cmake --preset release >/dev/null
cmake --build --preset release
rm -f build/release/package/*.deb
cpack --config build/release/CPackConfig.cmake >/dev/null
debs=(build/release/package/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "package.sh: expected one .deb in build/release/package" >&2
  exit 1
fi
deb="$(realpath "${debs[0]}")"

# lintian warns that it runs as root; that line is no finding.
lintian --fail-on error,warning --display-info --pedantic "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "$deb" >&3
