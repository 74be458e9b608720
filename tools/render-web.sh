#!/usr/bin/env bash
# Renders docs/web.png: the sample BBS's Total web page as a browser shows
# it. Builds the programs, lays out a copy of the sample BBS in
# build/release/web-picture (examples/ stays as it is), adds
# TOTAL_HTML_FILE to the copy of its configuration, makes its files and
# runs `torvtext torv.cfg /WRITEAREA` with the clock frozen at one moment,
# so the page is the same on every run, and takes a picture of the top of
# the page with headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ faketime=faketime \
  chromium=chromium

# Tuesday 15 December 2026, 3:07 pm, as in docs/bulletin.png.
moment='2026-12-15 15:07:09'

cmake --preset release >/dev/null
cmake --build --preset release --target torvtext make_sample_bbs

build=build/release
bbs="$build/web-picture"
rm -rf "$bbs"
mkdir -p "$bbs/logs" "$bbs/bulletin" "$bbs/www"
# The sample configuration has CR LF line ends; the page goes into www/.
cp examples/sample-bbs/torv.cfg "$bbs/"
printf 'TOTAL_HTML_FILE WWW\\TOTAL.HTM\r\n' >>"$bbs/torv.cfg"
# The generator dates the database relative to its today: freeze that too.
faketime -f "$moment" "$build/examples/make_sample_bbs" "$bbs"
(cd "$bbs" && faketime -f "$moment" ../textwriter/torvtext torv.cfg /WRITEAREA)

# A fresh profile each time; without the background services Chromium
# would reach for the network. The page holds no script and no clock.
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
chromium --headless --no-sandbox --disable-gpu --disable-quic \
  --no-first-run --disable-background-networking --disable-component-update \
  --disable-sync --user-data-dir="$profile" --hide-scrollbars \
  --force-device-scale-factor=1 --window-size=820,1200 \
  --screenshot="$profile/web.png" "$PWD/$bbs/www/TOTAL.HTM" 2>/dev/null
mv "$profile/web.png" docs/web.png
echo "docs/web.png"
