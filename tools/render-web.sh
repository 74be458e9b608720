#!/usr/bin/env bash
# Renders docs/web.png and docs/web-phone.png: the sample BBS's Total web
# page as a browser shows it, dark (the pages' own look) in a window 820
# pixels wide, and light (as a phone set to a light theme asks for it) 375
# pixels wide; and docs/trends.png, its trends page (from the sample's
# history), dark and 820 pixels wide, whole, in 256 colours. Builds the programs, lays out a copy
# of the sample BBS in build/release/web-picture (examples/ stays as it
# is), adds the web keys to the copy of its configuration, makes its files
# and runs `torvtext torv.cfg /WRITEAREA` with the clock frozen at one
# moment, so the pictures are the same on every run, and takes pictures of
# the top of the pages with headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need.sh
install_missing chromium=chromium pngquant=pngquant
source tools/sample-picture.sh

bbs="$build/web-picture"
# The pages go into www/.
sample_picture_bbs "$bbs" 'TOTAL_HTML_FILE WWW\TOTAL.HTM' \
  'TODAY_HTML_FILE WWW\TODAY.HTM' 'WEEKLY_HTML_FILE WWW\WEEKLY.HTM' \
  'TOTAL_JSON_FILE WWW\TOTAL.JSN' 'HTML_INDEX_FILE WWW\INDEX.HTM' \
  'TRENDS_HTML_FILE WWW\TRENDS.HTM'

# A fresh profile each time; without the background services Chromium
# would reach for the network. The page holds no script and no clock.
profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
# Chromium's sandbox does not start as root.
sandbox=()
[ "$(id -u)" -ne 0 ] || sandbox=(--no-sandbox)
# usage: picture NAME PAGE WIDTH,HEIGHT [CHROMIUM OPTION]...
picture() {
  local name="$1" page="$2" size="$3"
  shift 3
  chromium --headless "${sandbox[@]}" --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update \
    --disable-sync --user-data-dir="$profile" --hide-scrollbars \
    --force-device-scale-factor=1 --window-size="$size" "$@" \
    --screenshot="$profile/$name" "$PWD/$bbs/www/$page" 2>/dev/null
  mv "$profile/$name" "docs/$name"
  echo "docs/$name"
}
picture web.png TOTAL.HTM 820,1200 --force-dark-mode
picture web-phone.png TOTAL.HTM 375,900
picture trends.png TRENDS.HTM 820,2100 --force-dark-mode
# The whole trends page is long: in 256 colours its picture stays small.
pngquant --force --strip --speed 1 --output docs/trends.png docs/trends.png
