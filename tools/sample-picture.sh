# Sourced by the scripts that take pictures of the sample BBS
# (tools/render-bulletin.sh, tools/render-web.sh): installs what building
# needs, builds torvtext and the sample's generator in the release preset,
# and gives sample_picture_bbs, which lays out a copy of the sample BBS
# (examples/ stays as it is) and writes its reports with the clock frozen
# at one moment, so that a picture is the same on every run.
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ \
  "$(faketime_library)=libfaketime" \
  /usr/include/archive.h=libarchive-dev \
  /usr/include/sqlite3.h=libsqlite3-dev

# Tuesday 15 December 2026, 3:07 pm.
moment='2026-12-15 15:07:09'
build=build/release

cmake --preset release >/dev/null
cmake --build --preset release --target torvtext make_sample_bbs

# usage: sample_picture_bbs FOLDER [CONFIGURATION LINE]...
# FOLDER lies in build/release; each line is added to the copy of torv.cfg.
sample_picture_bbs() {
  local bbs="$1"
  shift
  rm -rf "$bbs"
  mkdir -p "$bbs/logs" "$bbs/bulletin" "$bbs/www"
  cp examples/sample-bbs/torv.cfg "$bbs/"
  # The sample configuration has CR LF line ends.
  local line
  for line in "$@"; do
    printf '%s\r\n' "$line" >>"$bbs/torv.cfg"
  done
  # The generator dates the database relative to its today: freeze that too.
  local frozen=(env LD_PRELOAD="$(faketime_library)" FAKETIME="$moment")
  "${frozen[@]}" "$build/examples/make_sample_bbs" "$bbs"
  (cd "$bbs" && "${frozen[@]}" ../textwriter/torvtext torv.cfg /WRITEAREA)
}
