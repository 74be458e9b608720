#!/usr/bin/env bash
# Throughput of the counting core against cat: writes about 100 MB of
# packets (once, into DIR), warms the page cache, times cat of them to
# /dev/null (best of 5 runs) and reads them as the counting program does
# (best of 5 rounds).
#
#   tools/bench_count.sh [DIR [MEGABYTES]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build/bench-packets}"
megabytes="${2:-100}"
cmake --build --preset default --target packet_bench >/dev/null
bench=build/default/tests/packet_bench
[ -d "$dir" ] || "$bench" write "$dir" "$megabytes"

cat "$dir"/* >/dev/null
best=""
for _ in 1 2 3 4 5; do
  start=$(date +%s%N)
  cat "$dir"/* >/dev/null
  end=$(date +%s%N)
  took=$(((end - start) / 1000))
  if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
done
echo "cat to /dev/null, best of 5: $((best / 1000)).$(((best % 1000) / 100)) ms"
"$bench" read "$dir" 5
