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
