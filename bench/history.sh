#!/usr/bin/env bash
# The bench of the history file (docs/performance.md, "History"): a bench
# BBS of 65,535 areas with a history of 400 days with mail in every area on
# every day (26.2 million area-days, written straight into the tables by
# bench/make_bench_history), and torvtext's run on a new day
#   - without the history (torv.cfg, the 21 bulletins),
#   - with it (HISTORY_FILE),
#   - with it and the trends and dormant outputs (TRENDS_*_FILE, DORMANT_FILE),
# each run from fresh copies, round-robin, the medians printed with the
# ratio, the file's bytes per stored area-day and the peak memory.
#
#   bench/history.sh [--rounds N]      (default 5)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD
rounds=5
if [ "${1:-}" = --rounds ]; then
  rounds="${2:?--rounds needs a number}"
fi

build_dir="$root/build/bench-history"
data="$build_dir/data"
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ /usr/bin/time=time \
  /usr/include/sqlite3.h=libsqlite3-dev /usr/include/archive.h=libarchive-dev \
  /usr/include/gtest/gtest.h=libgtest-dev
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTORV_BENCH=ON >/dev/null
cmake --build "$build_dir" --target torvtext make_bench_bbs make_bench_history \
  >/dev/null

rm -rf "$data"
mkdir -p "$data"
"$build_dir/bench/make_bench_bbs" "$data/bbs" 65535 >/dev/null
"$build_dir/bench/make_bench_history" "$data/bbs/stats/TORV.DAT" \
  "$data/history.db" 400
cfg="$data/bbs/torv.cfg"
cp "$cfg" "$data/bbs/torv-history.cfg"
printf 'HISTORY_FILE ../history-run.db\r\n' >>"$data/bbs/torv-history.cfg"
cp "$data/bbs/torv-history.cfg" "$data/bbs/torv-trends.cfg"
printf '%s\r\n' "TRENDS_ANSI_FILE bulletin/TRENDS.ANS" \
  "TRENDS_ASCII_FILE bulletin/TRENDS.ASC" \
  "TRENDS_JSON_FILE bulletin/TRENDS.JSN" \
  "TRENDS_HTML_FILE bulletin/TRENDS.HTM" \
  "DORMANT_FILE bulletin/DORMANT.TXT" >>"$data/bbs/torv-trends.cfg"

# One run of torvtext with the configuration, from fresh copies; prints the
# seconds and the peak resident KiB.
Run() {
  rm -rf "$data/run" "$data"/history-run.db*
  cp -r "$data/bbs" "$data/run"
  cp "$data/history.db" "$data/history-run.db"
  sync
  (cd "$data/run" &&
    /usr/bin/time -f '%e %M' "$build_dir/textwriter/torvtext" "$1" \
      /WRITEAREA >/dev/null 2>"$data/time") || {
    cat "$data/time" >&2
    exit 1
  }
  tail -1 "$data/time"
}

declare -A seconds memory
for ((round = 1; round <= rounds; ++round)); do
  for kind in torv torv-history torv-trends; do
    read -r s m < <(Run "$kind.cfg")
    seconds[$kind]+="$s "
    memory[$kind]+="$m "
  done
done
Median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
plain=$(Median "${seconds[torv]}")
history=$(Median "${seconds[torv-history]}")
trends=$(Median "${seconds[torv-trends]}")
bytes=$(stat -c %s "$data/history.db")
torv_dat=$(stat -c %s "$data/bbs/stats/TORV.DAT")
echo "torvtext, 21 bulletins:           ${plain} s, $(Median "${memory[torv]}") KiB (runs: ${seconds[torv]})"
echo "  with the history:               ${history} s, $(Median "${memory[torv-history]}") KiB (runs: ${seconds[torv-history]})"
echo "  with the trends and dormant:    ${trends} s, $(Median "${memory[torv-trends]}") KiB (runs: ${seconds[torv-trends]})"
awk -v h="$history" -v p="$plain" -v t="$trends" -v b="$bytes" -v d="$torv_dat" 'BEGIN {
  printf "H1 with the history / without: %.2f (at most 1.5)\n", h / p
  printf "H2 the trends outputs: %.2f s (at most 3)\n", t - h
  printf "H3 history file: %d bytes, %.1f bytes per area-day (at most 40)\n", b, b / (65535 * 400)
  printf "TORV.DAT: %d bytes; M1 limit 1.5 x TORV.DAT + 8 MiB = %d KiB\n", d, (1.5 * d + 8388608) / 1024
}'
