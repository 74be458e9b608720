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
install_missing ansilove=ansilove
source tools/sample-picture.sh

bbs="$build/bulletin-picture"
sample_picture_bbs "$bbs"

# TOTAL_ANSI_FILE is BULLETIN\TOTAL.ANS: the folder bulletin/, the file as
# written.
ansilove -q -t ans -f 80x25 -c 80 -b 9 -o docs/bulletin.png \
  "$bbs/bulletin/TOTAL.ANS"
echo "docs/bulletin.png"
