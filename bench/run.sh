#!/usr/bin/env bash
# The performance bench of torvtext, torvutil and torvcount
# (docs/performance.md), and at its end the history's bench
# (bench/history.sh).
#
# Builds the programs in a Release build of its own (build/bench-release),
# generates two bench BBSes (65,535 and 16,384 areas) and a counting bench
# (about 100 MB of packets) in build/bench-data, times every measurement
# round-robin for a few rounds, each program run starting from the
# generated files, and prints the medians, the ratios against plain copies
# of the same bytes, the peak memory and the system calls.
#
#   bench/run.sh                 the whole bench (1 to 3 minutes with the build)
#   bench/run.sh --rounds N      N rounds instead of 5 (also for --micro)
#   bench/run.sh --no-build      use the programs already built
#   bench/run.sh --micro         only the microbenchmarks (Google Benchmark)
#   bench/run.sh --profile       only a profile of each program at 65,535
#                                areas and of torvcount on the packets
#                                (perf, else valgrind's callgrind)
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."
root=$PWD

rounds=5
build=1
mode=programs
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds)
      rounds="${2:?--rounds needs a number}"
      shift
      ;;
    --rounds=*) rounds="${1#--rounds=}" ;;
    --no-build) build=0 ;;
    --micro) mode=micro ;;
    --profile) mode=profile ;;
    -h | --help)
      sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'
      exit 0
      ;;
    *)
      echo "bench/run.sh: unknown option $1 (see --help)" >&2
      exit 2
      ;;
  esac
  shift
done
case "$rounds" in
  '' | *[!0-9]* | 0)
    echo "bench/run.sh: --rounds takes a whole number from 1 up" >&2
    exit 2
    ;;
esac

build_dir="$root/build/bench-release"
data="$root/build/bench-data"
big=65535
small=16384
sizes=("$big" "$small")
[ "$mode" != profile ] || sizes=("$big")

# ---------------------------------------------------------------- tools

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
[ -f /usr/include/archive.h ] || need+=(libarchive-dev)
case "$mode" in
  programs)
    [ -x /usr/bin/time ] || need+=(time)
    command -v strace >/dev/null || need+=(strace)
    ;;
  micro) [ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev) ;;
  profile)
    command -v strace >/dev/null || need+=(strace)
    command -v perf >/dev/null || command -v valgrind >/dev/null ||
      need+=(valgrind)
    ;;
esac
if [ "${#need[@]}" -gt 0 ]; then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
    "${need[@]}"
fi

# ---------------------------------------------------------------- build

# Builds the given targets; the compiler's output goes to a log that is
# shown only when the build fails.
Build() {
  mkdir -p "$build_dir"
  local log="$build_dir/bench-build.log"
  if ! {
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTORV_BENCH=ON -DTORV_WERROR=OFF &&
      cmake --build "$build_dir" --target "$@"
  } >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench/run.sh: the build failed" >&2
    exit 1
  fi
}

torvtext="$build_dir/textwriter/torvtext"
torvutil="$build_dir/utility/torvutil"
torvcount="$build_dir/counter/torvcount"
generator="$build_dir/bench/make_bench_bbs"
packet_bench="$build_dir/bench/packet_bench"
io_floor="$build_dir/bench/io_floor"

if [ "$mode" = micro ]; then
  [ "$build" -eq 0 ] || Build torv_micro_bench
  # Random interleaving runs the benchmarks in a shuffled order, a piece at
  # a time, so that a colleague's load spreads over all of them.
  exec "$build_dir/bench/micro/torv_micro_bench" \
    --benchmark_repetitions="$rounds" \
    --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2
fi

[ "$build" -eq 0 ] || Build torvtext torvutil torvcount make_bench_bbs \
  packet_bench io_floor
for program in "$torvtext" "$torvutil" "$torvcount" "$generator" \
  "$packet_bench" "$io_floor"; do
  [ -x "$program" ] || {
    echo "bench/run.sh: $program is missing; run without --no-build" >&2
    exit 1
  }
done

# ---------------------------------------------------------------- machine

cpu=$(awk -F': ' '/^model name/ { m = $2 } /^cpu family/ { f = $2 }
  /^model\t/ { n = $2 } END { printf "%s (family %s, model %s)", m, f, n }' \
  /proc/cpuinfo)
grep -qw hypervisor /proc/cpuinfo && cpu+=", virtual machine"
mkdir -p "$data"
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown)
git -C "$root" diff --quiet HEAD 2>/dev/null || commit+=" (with changes)"
echo "TORV bench, $(date '+%Y-%m-%d %H:%M'), commit $commit"
echo "machine: $cpu, $(nproc) cores, $(uname -sr)," \
  "$(awk '/^MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "bench folder: $data ($(df --output=fstype "$data" | tail -1) on" \
  "$(df --output=source "$data" | tail -1))"
echo "compiler: $(g++ --version | head -1), CMAKE_BUILD_TYPE=Release"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

# ---------------------------------------------------------------- the BBSes

# Each BBS in $data/AREAS: torv.cfg, gecho/, stats/TORV.DAT, bulletin/,
# logs/, and pristine/TORV.DAT, the generated database every run starts
# from.
Generate() {
  local areas=$1 dir="$data/$1"
  rm -rf "$dir"
  "$generator" "$dir" "$areas"
  mkdir -p "$dir/pristine"
  cp "$dir/stats/TORV.DAT" "$dir/pristine/TORV.DAT"
}

# Puts the BBS back as generated: TORV.DAT (and TORV.DUP, where there is
# one) restored, no bulletins, no log, no copies; then flushes what earlier
# runs wrote, so that its write-back does not fall into the next timed run.
Restore() {
  local dir="$data/$1"
  cp "$dir/pristine/TORV.DAT" "$dir/stats/TORV.DAT"
  [ ! -f "$dir/pristine/TORV.DUP" ] ||
    cp "$dir/pristine/TORV.DUP" "$dir/stats/TORV.DUP"
  rm -f "$dir"/stats/TORV.### "$dir"/stats/TORV.DU# "$dir"/bulletin/* \
    "$dir"/logs/*
  rm -rf "$dir/copy"
  sync -f "$dir"
}

# Runs a program on the BBS of the given size (torvcount: on the counting
# bench, "count"), in its folder, with an optional wrapper in front (GNU
# time, strace, perf).
Run() {
  local program=$1 areas=$2
  shift 2
  # No subshell: the timed part holds the program's run and nothing else.
  cd "$data/$areas"
  case "$program" in
    torvtext) "$@" "$torvtext" torv.cfg /WRITEAREA ;;
    torvtext-web) "$@" "$torvtext" torv-web.cfg /WRITEAREA ;;
    torvutil) "$@" "$torvutil" torv.cfg /GROUPCHECK /PASSTHRUCHECK ;;
    torvutil-crashmail)
      "$@" "$torvutil" torv-crashmail.cfg /GROUPCHECK /PASSTHRUCHECK
      ;;
    torvcount) "$@" "$torvcount" torv.cfg packets ;;
  esac
  cd "$root"
}

MiB() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1048576 }'; }
FileSize() { stat -c %s "$1"; }

for areas in "${sizes[@]}"; do Generate "$areas"; done

# The counting bench in $data/count: about 100 MB of packets (packets/),
# a configuration and GEcho's SETUP.GE; and as the state every run starts
# from (pristine/), TORV.DAT and TORV.DUP after another 100 MB of packets
# were counted: the same 60 areas, and the keys of a day of earlier mail.
GenerateCount() {
  local dir="$data/count"
  rm -rf "$dir"
  mkdir -p "$dir/gecho" "$dir/stats" "$dir/logs" "$dir/pristine"
  cp "$data/${sizes[0]}/gecho/setup.ge" "$dir/gecho/setup.ge"
  printf 'LOG_FILE logs/TORV.LOG\r\nGECHO_PATH gecho\r\nTORV_PATH stats\r\n' \
    >"$dir/torv.cfg"
  "$packet_bench" write "$dir/earlier" 100 1991 >/dev/null
  (cd "$dir" && "$torvcount" torv.cfg earlier >/dev/null)
  rm -rf "$dir/earlier"
  cp "$dir/stats/TORV.DAT" "$dir/stats/TORV.DUP" "$dir/pristine/"
  "$packet_bench" write "$dir/packets" 100 >/dev/null
}
GenerateCount

# The calls of fsync and its kin a run makes, and the time they take
# (strace -T): time off the processor, waiting for the disk.
SyncTime() {
  local program=$1 areas=$2 trace="$data/sync_$1"
  Restore "$areas"
  Run "$program" "$areas" strace -f -T --seccomp-bpf -o "$trace" \
    -e trace=fsync,fdatasync,syncfs,sync_file_range >/dev/null
  awk -F'<' '/^[0-9]+ +[a-z_]+\(/ { n++; s += $NF + 0 }
    END { printf "%d calls, %.1f ms", n, s * 1000 }' "$trace"
}

# ---------------------------------------------------------------- profile

# Where the processor time goes in each program at 65,535 areas: perf's
# samples with their call chains (so that a function's share includes
# what it calls), else valgrind's callgrind (instructions, far slower).
if [ "$mode" = profile ]; then
  profiles="$data/profile"
  mkdir -p "$profiles"
  # perf report's table, without its comment lines and empty columns.
  Report() {
    perf report -i "$1" --stdio -g none "${@:2}" 2>/dev/null |
      grep -v -e '^#' -e '^$' | sed -e 's/ *-* *-* *$//' -e 's/^/    /'
  }
  for program in torvtext torvutil torvcount; do
    echo
    size=$big
    what="$program at $big areas"
    if [ "$program" = torvcount ]; then
      size=count
      what="torvcount on the packets"
    fi
    Restore "$size"
    if command -v perf >/dev/null; then
      Run "$program" "$size" perf record -q -F 1999 \
        --call-graph dwarf,16384 -o "$profiles/$program.perf" >/dev/null
      echo "$what: perf samples (share, count) by object"
      Report "$profiles/$program.perf" --no-children --sort dso -n \
        --percent-limit 0.5
      echo "  own functions, share including what they call (3 % and more):"
      # (The functions around the whole run, at 99 % and more, left out.)
      Report "$profiles/$program.perf" --children --sort symbol \
        --percent-limit 3 | grep 'torv::' | awk '$1 + 0 < 99'
      echo "  functions by their own share (1.5 % and more):"
      Report "$profiles/$program.perf" --no-children --sort symbol \
        --percent-limit 1.5
    else
      Run "$program" "$size" valgrind --tool=callgrind \
        --callgrind-out-file="$profiles/$program.callgrind" >/dev/null 2>&1
      echo "$what: callgrind, instructions"
      callgrind_annotate --inclusive=yes "$profiles/$program.callgrind" |
        grep -m 25 'torv::' | cut -c1-120
    fi
    echo "  off the processor in fsync (strace -T):" \
      "$(SyncTime "$program" "$size")"
  done
  exit 0
fi

# ---------------------------------------------------------------- first runs

# What torvtext writes, kept from a run for the copy baseline: the 21
# bulletins and TORV.DAT.
KeepOutput() {
  local dir="$data/$1"
  rm -rf "$dir/output"
  mkdir -p "$dir/output"
  cp -r "$dir/bulletin" "$dir/output/bulletin"
  cp "$dir/stats/TORV.DAT" "$dir/output/TORV.DAT"
}

# Untimed first runs: they check that each program does its work on the
# bench BBS, warm the page cache, and give the output the copy baseline
# copies.
for areas in "${sizes[@]}"; do
  dir="$data/$areas"
  Restore "$areas"
  Run torvtext "$areas" >/dev/null
  bulletins=$(find "$dir/bulletin" -type f | wc -l)
  if [ "$bulletins" -ne 21 ]; then
    echo "bench/run.sh: torvtext wrote $bulletins bulletins, not 21" >&2
    exit 1
  fi
  KeepOutput "$areas"
  Restore "$areas"
  Run torvutil "$areas" >/dev/null
  after=$(FileSize "$dir/stats/TORV.DAT")
  torv_dat=$(FileSize "$dir/pristine/TORV.DAT")
  echo "bench BBS $areas areas: TORV.DAT $(MiB "$torv_dat") MiB," \
    "AREAFILE.GE $(MiB "$(FileSize "$dir/gecho/areafile.ge")") MiB," \
    "bulletins $(MiB "$(du -sb "$dir/output/bulletin" | cut -f1)") MiB;" \
    "torvutil keeps $((after / 250 - 1)) of $((torv_dat / 250 - 1)) areas"
  if [ "$areas" = "$big" ]; then
    # crashmail.prefs lists what AREAFILE.GE lists: the same result.
    cp "$dir/stats/TORV.DAT" "$dir/TORV.gecho"
    Restore "$areas"
    Run torvutil-crashmail "$areas" >/dev/null
    if ! cmp -s "$dir/stats/TORV.DAT" "$dir/TORV.gecho"; then
      echo "bench/run.sh: torvutil with crashmail.prefs differs from AREAFILE.GE" >&2
      exit 1
    fi
    rm -f "$dir/TORV.gecho"
    echo "  crashmail.prefs $(MiB "$(FileSize "$dir/crashmail.prefs")") MiB:" \
      "torvutil keeps the same areas with it"
    Restore "$areas"
    Run torvtext-web "$areas" >/dev/null
    # The 43 reports the configuration names, and the continuation pages
    # of the web pages beside them (TOTAL-2.HTM ...).
    reports=$(find "$dir/bulletin" -type f ! -name '*-[0-9]*.HTM' | wc -l)
    if [ "$reports" -ne 43 ]; then
      echo "bench/run.sh: torvtext wrote $reports reports, not 43" >&2
      exit 1
    fi
    further=$(find "$dir/bulletin" -type f -name '*-[0-9]*.HTM' | wc -l)
    echo "  every report: $(MiB "$(du -sb "$dir/bulletin" | cut -f1)") MiB in" \
      "43 reports and $further continuation pages"
  fi
done
Restore count
Run torvcount count >/dev/null
echo "counting bench: $(find "$data/count/packets" -type f | wc -l) packets," \
  "$(MiB "$(du -sb "$data/count/packets" | cut -f1)") MiB;" \
  "before the run TORV.DAT $(($(FileSize "$data/count/pristine/TORV.DAT") / 250 - 1))" \
  "areas, TORV.DUP $(MiB "$(FileSize "$data/count/pristine/TORV.DUP")") MiB;" \
  "$(grep -a 'Counted' "$data/count/logs/TORV.LOG" | sed 's/^.*  //')"

# ---------------------------------------------------------------- measurements

# A measurement is a name, a function that prepares for it (untimed), a
# function whose run is timed, and the size (areas) both are given.
# Every registered measurement runs once per round, in this order.
measurements=()
declare -A prepare_of run_of size_of
AddMeasurement() {
  measurements+=("$1")
  prepare_of[$1]=$2
  run_of[$1]=$3
  size_of[$1]=$4
}

RunTorvText() { Run torvtext "$1"; }
RunTorvTextWeb() { Run torvtext-web "$1"; }
RunTorvUtil() { Run torvutil "$1"; }
CopyOutput() { cp -r "$data/$1/output" "$data/$1/copy"; }
RestoreWithCopyFolder() {
  Restore "$1"
  mkdir "$data/$1/copy"
}
CopyDatabaseTwiceReadAreaFileTwice() {
  local dir="$data/$1"
  cp "$dir/pristine/TORV.DAT" "$dir/copy/TORV.1"
  cp "$dir/pristine/TORV.DAT" "$dir/copy/TORV.2"
  cat "$dir/gecho/areafile.ge" >/dev/null
  cat "$dir/gecho/areafile.ge" >/dev/null
}

# The same with the areas of crashmail.prefs in place of AREAFILE.GE.
RunTorvUtilCrashMail() { Run torvutil-crashmail "$1"; }
CopyDatabaseTwiceReadPrefsTwice() {
  local dir="$data/$1"
  cp "$dir/pristine/TORV.DAT" "$dir/copy/TORV.1"
  cp "$dir/pristine/TORV.DAT" "$dir/copy/TORV.2"
  cat "$dir/crashmail.prefs" >/dev/null
  cat "$dir/crashmail.prefs" >/dev/null
}

# The floor: each program's file work (the lock, TORV.DAT through TORV.###
# with its fsync and rename, the bulletins written in 1 MiB pieces and
# renamed, AREAFILE.GE read) with nothing computed; bench/io_floor.cc.
FloorText() { "$io_floor" text "$data/$1"; }
FloorUtil() { "$io_floor" util "$data/$1"; }

for areas in "${sizes[@]}"; do
  AddMeasurement "torvtext/$areas" Restore RunTorvText "$areas"
  AddMeasurement "cp-output/$areas" Restore CopyOutput "$areas"
  AddMeasurement "floor-text/$areas" Restore FloorText "$areas"
  AddMeasurement "torvutil/$areas" Restore RunTorvUtil "$areas"
  AddMeasurement "cp-cat/$areas" RestoreWithCopyFolder \
    CopyDatabaseTwiceReadAreaFileTwice "$areas"
  AddMeasurement "floor-util/$areas" Restore FloorUtil "$areas"
done
AddMeasurement "torvtext-web/$big" Restore RunTorvTextWeb "$big"
AddMeasurement "torvutil-crashmail/$big" Restore RunTorvUtilCrashMail "$big"
AddMeasurement "cp-cat-crashmail/$big" RestoreWithCopyFolder \
  CopyDatabaseTwiceReadPrefsTwice "$big"

# ---- torvcount ----------------------------------------------------------
# torvcount counting about 100 MB of packets, from the same TORV.DAT and
# TORV.DUP each time, against `cat` of the same packets to /dev/null.
RunTorvCount() { Run torvcount "$1"; }
CatPackets() { cat "$data/$1"/packets/* >/dev/null; }
AddMeasurement torvcount/count Restore RunTorvCount count
AddMeasurement cat-packets/count Restore CatPackets count
# -------------------------------------------------------------------------

results="$data/results"
rm -rf "$results"
mkdir -p "$results"
# The file of one kind of figure (time, cpu, memory) of a measurement.
MeasureFile() { echo "$results/$1_${2//\//_}"; }

# The processor seconds (user + system) of the finished children between
# two outputs of the builtin times (its second line: "0m1.234s 0m0.567s").
ChildCpu() {
  awk 'FNR == 2 {
    split($1 $2, t, /[ms]/)
    total = t[1] * 60 + t[2] + t[3] * 60 + t[4]
    if (FILENAME == ARGV[1]) before = total; else after = total
  } END { printf "%.6f\n", after - before }' "$1" "$2"
}

# Peak resident memory from GNU time (KiB), in a run of its own so that the
# timed runs carry no wrapper.
MeasureMemory() {
  local program=$1 areas=$2
  Restore "$areas"
  Run "$program" "$areas" /usr/bin/time -a -f '%M' \
    -o "$(MeasureFile memory "$program/$areas")" >/dev/null
}

for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds ..." >&2
  for m in "${measurements[@]}"; do
    "${prepare_of[$m]}" "${size_of[$m]}"
    # The builtin times, run in this shell, gives the processor time of
    # the finished children: the difference is that of this run.
    times >"$results/before"
    start=$EPOCHREALTIME
    "${run_of[$m]}" "${size_of[$m]}" >/dev/null
    end=$EPOCHREALTIME
    times >"$results/after"
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.6f\n", e - s }' \
      >>"$(MeasureFile time "$m")"
    ChildCpu "$results/before" "$results/after" >>"$(MeasureFile cpu "$m")"
  done
  MeasureMemory torvcount count
  for areas in "${sizes[@]}"; do
    MeasureMemory torvtext "$areas"
    MeasureMemory torvutil "$areas"
  done
  MeasureMemory torvtext-web "$big"
done

# System calls, once per program at the larger size: all of them (strace
# -c -f), then those that move TORV.DAT bytes: the read and write family
# on a descriptor of TORV.DAT or TORV.###, with the bytes they returned.
data_calls=read,write,pread64,pwrite64,readv,writev,preadv,pwritev
data_calls+=,preadv2,pwritev2,copy_file_range,sendfile
for program in torvtext torvutil; do
  echo "strace $program ..." >&2
  Restore "$big"
  Run "$program" "$big" strace -c -f -o "$results/strace_count_$program" \
    >/dev/null
  Restore "$big"
  Run "$program" "$big" strace -f -y --seccomp-bpf -e trace="$data_calls" \
    -o "$results/strace_data_$program" >/dev/null
  SyncTime "$program" "$big" >"$results/sync_$program"
done
# torvcount: all its system calls, and its fsync calls.
echo "strace torvcount ..." >&2
Restore count
Run torvcount count strace -c -f -o "$results/strace_count_torvcount" \
  >/dev/null
SyncTime torvcount count >"$results/sync_torvcount"

# ---------------------------------------------------------------- report

# Median, smallest and largest of the numbers in a file, one a line.
Stats() { sort -g "$1" | awk '{ v[NR] = $1 } END {
  m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
  print m, v[1], v[NR] }'; }
Median() { Stats "$1" | cut -d' ' -f1; }
Ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# A table of one kind of figure (time: wall time, cpu: processor time).
Table() {
  local kind=$1 title=$2
  echo
  echo "$title in ms, median of $rounds interleaved rounds [smallest, largest]:"
  printf '  %-42s %26s %26s\n' "" "$big areas" "$small areas"
  Row "$kind" "torvtext CFG /WRITEAREA" torvtext
  Row "$kind" "cp -r of its output (bulletins, TORV.DAT)" cp-output
  Row "$kind" "io_floor text (its file work only)" floor-text
  Row "$kind" "torvutil CFG /GROUPCHECK /PASSTHRUCHECK" torvutil
  Row "$kind" "cp TORV.DAT x2, cat AREAFILE.GE x2" cp-cat
  Row "$kind" "io_floor util (its file work only)" floor-util
}
Row() {
  local kind=$1 label=$2 name=$3 cells=() areas
  for areas in "$big" "$small"; do
    cells+=("$(Stats "$(MeasureFile "$kind" "$name/$areas")" |
      awk '{ printf "%.1f [%.1f, %.1f]", $1 * 1000, $2 * 1000, $3 * 1000 }')")
  done
  printf '  %-42s %26s %26s\n' "$label" "${cells[@]}"
}
Table time "Wall time"
Table cpu "Processor time (user + system of all its processes)"
echo

# The ratio of the medians of two measurements in wall time, then in
# processor time.
RatioPair() {
  local kind pair=()
  for kind in time cpu; do
    pair+=("$(Ratio "$(Median "$(MeasureFile "$kind" "$1")")" \
      "$(Median "$(MeasureFile "$kind" "$2")")")")
  done
  echo "${pair[0]} (processor time ${pair[1]})"
}
echo "R1 torvtext / cp -r of its output:" \
  "$(RatioPair "torvtext/$big" "cp-output/$big") at $big areas," \
  "$(RatioPair "torvtext/$small" "cp-output/$small") at $small" \
  "(target at most 3.0, aim 2.0)"
echo "R2 torvutil / (cp TORV.DAT x2 + cat AREAFILE.GE x2):" \
  "$(RatioPair "torvutil/$big" "cp-cat/$big") at $big areas," \
  "$(RatioPair "torvutil/$small" "cp-cat/$small") at $small" \
  "(target at most 2.0)"
echo "R5 every report (21 bulletins, 7 UTF-8 bulletins, 7 pages, 7 JSON" \
  "documents, the index) / the 21 bulletins alone:" \
  "$(RatioPair "torvtext-web/$big" "torvtext/$big") at $big areas" \
  "(target at most 2.0)"
echo "R2 with CrashMail: torvutil / (cp TORV.DAT x2 + cat crashmail.prefs x2):" \
  "$(RatioPair "torvutil-crashmail/$big" "cp-cat-crashmail/$big") at $big areas;" \
  "over torvutil with GEcho: $(RatioPair "torvutil-crashmail/$big" "torvutil/$big")"
echo "R1 floor: io_floor text / cp -r of the output:" \
  "$(RatioPair "floor-text/$big" "cp-output/$big") at $big areas;" \
  "torvtext / io_floor text: $(RatioPair "torvtext/$big" "floor-text/$big")"
echo "R2 floor: io_floor util / (cp TORV.DAT x2 + cat AREAFILE.GE x2):" \
  "$(RatioPair "floor-util/$big" "cp-cat/$big") at $big areas;" \
  "torvutil / io_floor util: $(RatioPair "torvutil/$big" "floor-util/$big")"
for program in torvtext torvutil; do
  echo "R3 $program $big / $small areas:" \
    "$(RatioPair "$program/$big" "$program/$small")" \
    "(linear growth 4.0; target at most 4.4)"
done

# Peak resident memory (GNU time %M, KiB) against the size of TORV.DAT.
for program in torvtext torvutil; do
  line="M1 $program peak RSS:"
  for areas in "$big" "$small"; do
    rss=$(Median "$(MeasureFile memory "$program/$areas")")
    torv_dat=$(FileSize "$data/$areas/pristine/TORV.DAT")
    line+=$(awk -v r="$rss" -v t="$torv_dat" -v a="$areas" 'BEGIN {
      printf " %.1f MiB = %.2f x TORV.DAT (%.2f MiB; limit %.1f MiB) at %d areas;",
        r / 1024, r * 1024 / t, t / 1048576, 1.5 * t / 1048576 + 8, a }')
  done
  echo "${line%;} (target at most 1.5 x TORV.DAT + 8 MiB)"
done
rss=$(Median "$(MeasureFile memory "torvtext-web/$big")")
torv_dat=$(FileSize "$data/$big/pristine/TORV.DAT")
echo "M1 torvtext writing every report: $(awk -v r="$rss" -v t="$torv_dat" 'BEGIN {
  printf "%.1f MiB = %.2f x TORV.DAT (limit %.1f MiB)", r / 1024, r * 1024 / t,
    1.5 * t / 1048576 + 8 }') at $big areas"

torv_dat=$(FileSize "$data/$big/pristine/TORV.DAT")
for program in torvtext torvutil; do
  calls=$(awk '$NF == "total" { print $4 }' \
    "$results/strace_count_$program")
  echo "S1 $program: $calls system calls at $big areas," \
    "$(awk -v c="$calls" -v t="$torv_dat" \
      'BEGIN { printf "%.0f", c / (t / 1048576) }') per MiB of TORV.DAT"
done
for program in torvtext torvutil; do
  awk -v t="$torv_dat" -v p="$program" '
    /^[0-9]+ +[a-z0-9_]+\([0-9]+<[^>]*\/TORV\.(DAT|###)>/ {
      calls++
      if ($NF > 0) bytes += $NF
    }
    END {
      printf "S2 %s: %d read/write calls on TORV.DAT and TORV.### moving %.2f MiB: %.1f per 64 KiB moved, %.1f per 64 KiB of TORV.DAT (target at most 2 per 64 KiB moved)\n",
        p, calls, bytes / 1048576, bytes ? calls / (bytes / 65536) : 0,
        calls / (t / 65536)
    }' "$results/strace_data_$program"
done
for program in torvtext torvutil; do
  echo "F $program: fsync and its kin at $big areas:" \
    "$(cat "$results/sync_$program") (strace -T)"
done

# torvcount against cat of the same packets.
packet_bytes=$(du -sb "$data/count/packets" | cut -f1)
echo
echo "torvcount on $(find "$data/count/packets" -type f | wc -l) packets," \
  "$(MiB "$packet_bytes") MiB, in ms, median of $rounds interleaved rounds" \
  "[smallest, largest]:"
printf '  %-42s %26s %26s\n' "" "wall time" "processor time"
for pair in "torvcount CFG DIR:torvcount" "cat DIR/* >/dev/null:cat-packets"; do
  cells=()
  for kind in time cpu; do
    cells+=("$(Stats "$(MeasureFile "$kind" "${pair#*:}/count")" |
      awk '{ printf "%.1f [%.1f, %.1f]", $1 * 1000, $2 * 1000, $3 * 1000 }')")
  done
  printf '  %-42s %26s %26s\n' "${pair%%:*}" "${cells[@]}"
done
echo "R4 torvcount / cat of the same packets:" \
  "$(RatioPair torvcount/count cat-packets/count) (target at most 2.0)"
echo "M2 torvcount peak RSS: $(Median "$(MeasureFile memory torvcount/count)" |
  awk '{ printf "%.1f MiB", $1 / 1024 }')"
echo "S3 torvcount: $(awk '$NF == "total" { print $4 }' \
  "$results/strace_count_torvcount") system calls," \
  "fsync and its kin: $(cat "$results/sync_torvcount") (strace -T)"

# The history: H1 to H3 and M1 with it (bench/history.sh).
echo
echo "The history, $rounds rounds (bench/history.sh):"
"$root/bench/history.sh" --rounds "$rounds" | sed 's/^/  /'

echo
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "raw figures: $results"
echo "bench took $SECONDS s"
