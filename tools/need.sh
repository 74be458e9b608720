# Sourced by the tools scripts: install_missing PROBE=PACKAGE ... installs
# the Debian packages whose probe is missing, in one apt-get call. A probe
# is a command name, or an absolute path of a file the package provides.
install_missing() {
  local pair probe want=()
  for pair in "$@"; do
    probe="${pair%%=*}"
    if [[ "$probe" == /* ]]; then
      [ -e "$probe" ] || want+=("${pair#*=}")
    else
      command -v "$probe" >/dev/null || want+=("${pair#*=}")
    fi
  done
  [ "${#want[@]}" -gt 0 ] || return 0
  echo "Installing: ${want[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${want[@]}"
}

# The clock library of faketime (Debian package libfaketime) in the folder
# of the machine's multiarch triplet: the tests and the pictures preload it
# into the programs, with the clock in FAKETIME.
faketime_library() {
  local triplet
  triplet=$(gcc -print-multiarch 2>/dev/null || true)
  [ -n "$triplet" ] || triplet="$(uname -m)-linux-gnu"
  echo "/usr/lib/$triplet/faketime/libfaketime.so.1"
}
