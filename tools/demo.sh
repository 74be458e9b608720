#!/usr/bin/env bash
# Builds the programs, lays out a copy of the sample BBS in
# build/default/demo (the files under examples/ stay as they are), runs
# torvtext on it with /WRITEAREA and shows the Today bulletin, the trends
# bulletin (from the sample's history) and the dormant list.
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)
[ -f /usr/include/sqlite3.h ] || need+=(libsqlite3-dev)
if [ "${#need[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi

cmake --preset default >/dev/null
cmake --build --preset default --target torvtext torvutil make_sample_bbs

build=build/default
demo="$build/demo"
rm -rf "$demo"
mkdir -p "$demo/logs" "$demo/bulletin"
cp examples/sample-bbs/torv.cfg "$demo/"
"$build/examples/make_sample_bbs" "$demo"

(cd "$demo" && ../textwriter/torvtext torv.cfg /WRITEAREA)

echo
echo "Bulletins written to $demo/bulletin:"
ls "$demo/bulletin"
echo
echo "Activity log: $demo/logs/TORV.LOG"
echo
echo "--- $demo/bulletin/TODAY.ASC (code page 437 shown as UTF-8) ---"
iconv -f CP437 -t UTF-8 "$demo/bulletin/TODAY.ASC" | tr -d '\r'
echo
echo "--- $demo/bulletin/TRENDS.ASC (code page 437 shown as UTF-8) ---"
iconv -f CP437 -t UTF-8 "$demo/bulletin/TRENDS.ASC" | tr -d '\r'
echo
echo "--- $demo/DORMANT.TXT (no message in the last 90 days) ---"
tr -d '\r' <"$demo/DORMANT.TXT"
