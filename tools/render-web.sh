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
install_missing chromium=chromium
source tools/sample-picture.sh

bbs="$build/web-picture"
# The page goes into www/.
sample_picture_bbs "$bbs" 'TOTAL_HTML_FILE WWW\TOTAL.HTM'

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
