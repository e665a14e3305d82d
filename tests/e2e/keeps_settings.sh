#!/usr/bin/env bash
# A person who runs a story keeps their own settings: the story $2 runs with
# a home folder made here, whose settings folder already holds a settings
# file of the program's and one of the toolkit's. After the story the
# settings folder holds what it held, byte for byte, and nothing more.
#   keeps_settings.sh <program folder> <story script>
set -euo pipefail
program=$1 story=$2
home=$(mktemp -d "${TMPDIR:-/tmp}/e2e-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/quillory"
printf '[HKCU]\nSoftware\\Zelvora\\%%U7559%%U4E0B\\.key=1\n' >"$home/.config/quillory/registry.ini"
printf '[FileDialog]\nlastVisited=file:///nowhere\n' >"$home/.config/QtProject.conf"
settings() {
  cd "$home/.config" && find . -printf '%y %p\n' | sort && find . -type f -exec sha256sum {} + | sort -k2
}
before=$(settings)
env -u XDG_CONFIG_HOME HOME="$home" bash "$story" "$program"
after=$(settings)
if [ "$after" != "$before" ]; then
  echo "the settings folder $home/.config changed:" >&2
  diff <(echo "$before") <(echo "$after") >&2 || true
  exit 1
fi
echo "the settings folder is as it was"
