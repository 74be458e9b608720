#!/usr/bin/env bash
# Renders docs/bulletin.png: the sample BBS's ANSI Total bulletin as a
# caller's screen shows it. Builds the programs, lays out a copy of the
# sample BBS in build/release/bulletin-picture (examples/ stays as it is),
# makes its files and runs `torvtext torv.cfg /WRITEAREA` with the clock
# frozen at one moment, so the picture is the same on every run, and draws
# the bulletin with ansilove in code page 437, 80 columns.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ faketime=faketime \
  ansilove=ansilove /usr/include/archive.h=libarchive-dev

# Tuesday 15 December 2026, 3:07 pm.
moment='2026-12-15 15:07:09'

cmake --preset release >/dev/null
cmake --build --preset release --target torvtext make_sample_bbs

build=build/release
bbs="$build/bulletin-picture"
rm -rf "$bbs"
mkdir -p "$bbs/logs" "$bbs/bulletin"
cp examples/sample-bbs/torv.cfg "$bbs/"
# The generator dates the database relative to its today: freeze that too.
faketime -f "$moment" "$build/examples/make_sample_bbs" "$bbs"
(cd "$bbs" && faketime -f "$moment" ../textwriter/torvtext torv.cfg /WRITEAREA)

# TOTAL_ANSI_FILE is BULLETIN\TOTAL.ANS: the folder bulletin/, the file as
# written.
ansilove -q -t ans -f 80x25 -c 80 -b 9 -o docs/bulletin.png \
  "$bbs/bulletin/TOTAL.ANS"
echo "docs/bulletin.png"
