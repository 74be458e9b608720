#!/usr/bin/env bash
# Checks what a sysop gets:
#  1. `cmake --install` of the release build into an empty prefix holds
#     exactly the expected files: a program for every section 1 page, every
#     manual page compressed, the doc files and the sample BBS;
#  2. every manual page passes `mandoc -Tlint -W warning` without a word;
#  3. every installed page renders with `man -l` without a warning;
#  4. the Debian package (tools/package.sh, lintian included), unpacked with
#     dpkg-deb, runs its torvtext and torvutil on a copy of its sample BBS:
#     torvtext writes every bulletin that the sample configuration names
#     (the trends from the sample's history among them) and its dormant
#     list, and makes a history file of its own that the sqlite3 shell
#     reads;
#  5. the README's own install lines, copied as they stand, install the
#     package with apt.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/need.sh
install_missing cmake=cmake ninja=ninja-build g++=g++ gzip=gzip \
  mandoc=mandoc man=man-db groff=groff-base dpkg-shlibdeps=dpkg-dev \
  file=file lintian=lintian /usr/include/archive.h=libarchive-dev \
  /usr/include/sqlite3.h=libsqlite3-dev sqlite3=sqlite3

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

pages=(docs/man/*.[0-9])
page_names=("${pages[@]##*/}")

# -------------------------------------------------------------- 1. install
cmake --preset release >/dev/null
cmake --build --preset release
prefix="$scratch/prefix"
cmake --install build/release --prefix "$prefix" --strip >/dev/null

expected=(
  share/doc/torv/copyright
  share/doc/torv/changelog.gz
  share/doc/torv/torv-report.schema.json
  share/doc/torv/torv-trends.schema.json
  share/doc/torv/examples/README
  share/doc/torv/examples/torv.cfg
  share/doc/torv/examples/gecho/setup.ge
  share/doc/torv/examples/gecho/areafile.ge
  share/doc/torv/examples/stats/TORV.DAT
  share/doc/torv/examples/stats/HISTORY.DB
  share/doc/torv/examples/crashmail/README
  share/doc/torv/examples/crashmail/crashmail.prefs
  share/doc/torv/examples/crashmail/torv.cfg
)
for name in "${page_names[@]}"; do
  expected+=("share/man/man${name##*.}/$name.gz")
  # Each section 1 page documents a program of bin/.
  [ "${name##*.}" = 1 ] && expected+=("bin/${name%.1}")
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(cd "$prefix" && find . -type f -printf '%P\n' | sort) ||
  fail "the install tree differs from the expected files (< missing, > unexpected)"

for name in "${page_names[@]}"; do
  installed="$prefix/share/man/man${name##*.}/$name.gz"
  [ -f "$installed" ] || continue
  cmp -s <(gzip -dc "$installed") "docs/man/$name" ||
    fail "$installed is not docs/man/$name compressed"
done
for program in "$prefix"/bin/*; do
  [ -x "$program" ] || fail "$program is not executable"
done
if ! gzip -dc "$prefix/share/doc/torv/changelog.gz" | head -n 1 |
  grep -Eq '^torv \([^)]+\) [a-z]+; urgency=[a-z]+$'; then
  fail "changelog.gz does not start with a Debian changelog entry"
fi

# ------------------------------------------------------------- 2. lint
for page in "${pages[@]}"; do
  lint="$(mandoc -Tlint -W warning "$page" 2>&1)" || true
  [ -z "$lint" ] || fail "mandoc -Tlint on $page:"$'\n'"$lint"
done

# ------------------------------------------------------------- 3. render
for page in "$prefix"/share/man/man*/*.gz; do
  if ! warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
    -Tutf8 -Z "$page" 2>&1 >/dev/null)"; then
    fail "man -l $page failed"
  fi
  [ -z "$warnings" ] || fail "man -l $page:"$'\n'"$warnings"
done

# ------------------------------------------------------------- 4. package
deb="$(tools/package.sh)"
root="$scratch/root"
mkdir "$root"
dpkg-deb -x "$deb" "$root"

bbs="$scratch/bbs"
cp -r "$root/usr/share/doc/torv/examples" "$bbs"
mkdir "$bbs/logs" "$bbs/bulletin"
# usage: run_packaged OUTPUT WHAT PROGRAM ARGUMENT...: runs the packaged
# program in the sample BBS, its output in $scratch/OUTPUT, and fails with
# WHAT and the status unless it exits 0.
run_packaged() {
  local output="$scratch/$1" what="$2" program="$3" status=0
  shift 3
  (cd "$bbs" && "$root/usr/bin/$program" "$@") >"$output" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$output" >&2
    fail "$what exited $status"
  fi
}
run_packaged torvtext.out "the packaged torvtext on the sample BBS" \
  torvtext torv.cfg /WRITEAREA

# Every bulletin the sample configuration names (the 21 of the periods and
# the 2 of the trends) and the dormant list, "\" taken as "/".
bulletins=()
while read -r key value _; do
  case "${key^^}" in
    *_ANSI_FILE | *_AVATAR_FILE | *_ASCII_FILE | DORMANT_FILE)
      bulletins+=("${value//\\//}") ;;
  esac
done < <(tr -d '\r' <"$bbs/torv.cfg")
[ "${#bulletins[@]}" -eq 24 ] ||
  fail "the sample configuration names ${#bulletins[@]} bulletins and lists, not 24"
# The folder part of a name is found in either case, as the programs do.
for bulletin in "${bulletins[@]}"; do
  find "$bbs" -ipath "$bbs/$bulletin" -type f -size +0 | grep -q . ||
    fail "the packaged torvtext did not write $bulletin"
done
find "$bbs" -ipath "$bbs/logs/torv.log" -type f -size +0 | grep -q . ||
  fail "the packaged torvtext wrote no activity log"

# The sample's history, which the trends were read from, has days and
# months in its views for the sqlite3 shell.
[ "$(sqlite3 -readonly "$bbs/stats/HISTORY.DB" \
  "SELECT (SELECT count(*) FROM daily) > 0 AND (SELECT count(*) FROM monthly) > 0")" = 1 ] ||
  fail "the sample's history has no days or no months in its views"

# Given a history file that is missing (the later key holds), the packaged
# torvtext (linked with the system's libsqlite3) makes it, and the sqlite3
# shell reads its views.
printf 'HISTORY_FILE history.db\r\n' >>"$bbs/torv.cfg"
run_packaged history.out "the packaged torvtext with a history file" \
  torvtext torv.cfg /WRITEAREA
sqlite3 -readonly "$bbs/history.db" \
  "SELECT count(*) FROM daily; SELECT count(*) FROM monthly" >/dev/null ||
  fail "the history file of the packaged torvtext has no views"

run_packaged torvutil.out "the packaged torvutil on the sample BBS" \
  torvutil torv.cfg /GROUPCHECK /PASSTHRUCHECK

# ------------------------------------------------ 5. the README's install
# The first block of the README's Install section, run as a sysop copies it
# from a fresh clone: it builds the package and installs it with apt. Root
# runs it without sudo; a user needs sudo without a password. A package
# that was not installed before is removed again.
readme_install="$(awk '/^## Install/ { inside = 1; next }
  /^## / { inside = 0 }
  inside && /^    / { sub(/^    /, ""); print; block = 1; next }
  inside && block { exit }' README.md)"
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
  echo "check-install: the README's install lines need root or sudo; not run" >&2
else
  was_installed=0
  dpkg-query -W -f='${Status}' torv 2>/dev/null | grep -q 'ok installed' &&
    was_installed=1
  status=0
  bash -euo pipefail -c "
    sudo() { if [ \"\$(id -u)\" -eq 0 ]; then \"\$@\"; else command sudo \"\$@\"; fi; }
    $readme_install" >"$scratch/install.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/install.out" >&2
    fail "the README's install lines failed (status $status):"$'\n'"$readme_install"
  elif [ "$(/usr/bin/torvtext --version 2>&1)" != "$("$root/usr/bin/torvtext" --version 2>&1)" ]; then
    fail "after the README's install lines, /usr/bin/torvtext is not the packaged one"
  fi
  if [ "$was_installed" -eq 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq torv >/dev/null 2>&1 || true
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "check-install: $failures check(s) failed" >&2
  exit 1
fi
echo "check-install: install tree, ${#pages[@]} manual pages, package and sample run all good"
