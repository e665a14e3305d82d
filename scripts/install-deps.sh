#!/usr/bin/env bash
# Installs the packages the build, the program and the tests need, and only
# those that are missing, so a second run costs nothing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
  libgl-dev libxkbcommon-dev libxcb1-dev
  libsqlite3-dev sqlite3 libjpeg-dev libmimalloc-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-dejavu-core
  # The rarer characters of names beyond GBK (𠮷, 䶮, 𬱖), which the faces
  # above lack, are drawn from this family.
  fonts-noto-cjk
  # Arial, Times New Roman and Courier New of stored reports are measured
  # with the faces made to their widths.
  fonts-liberation2
  xvfb xauth zbar-tools poppler-utils unrtf
  xdotool x11-utils imagemagick python3
  # xmodmap: the stories bind the Chinese characters they type to keys.
  x11-xserver-utils
  qt6-translations-l10n
  libcups2-dev
  libfreexl-dev libshp-dev libxml2-dev libzip-dev zlib1g-dev libxlsxwriter-dev python3-openpyxl python3-dbfread
  rime-data-wubi rime-data-stroke rime-data-luna-pinyin
  # The pinyin initials of Ime.DCT come from the Unicode readings; its tests
  # check them against an independent pinyin library's command.
  unicode-data bzip2 golang-github-mozillazg-go-pinyin-dev
  # The benchmarks' peers: a Qt table view over a Qt SQL model, and a
  # standard MARC dump tool on the same records.
  libqt6sql6-sqlite yaz
)
# The coverage-guided fuzz build, by hand (fuzz/CMakeLists.txt): FUZZ=1.
if [ -n "${FUZZ:-}" ]; then
  PKGS+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
