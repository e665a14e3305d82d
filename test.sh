#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test, lane by lane:
#   offscreen  the logic tests (label plain) and the tests that show windows
#              on Qt's offscreen platform (label offscreen), with every
#              other test that no lane claims
#   xcb        the tests that show windows again, on a real X server (an
#              Xvfb that ctest starts for the lane)
#   e2e        the built program, run as a person would use it
# Each lane's time is printed after it; the script fails if any lane failed.
# Each lane runs on a settings folder of its own, empty at its start and
# removed after: whatever a developer's settings, or an earlier lane, left
# can make no test pass, and a run leaves the developer's as they were.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
cd "${BUILD_DIR:-build}"

settings=$(mktemp -d) # a folder per lane inside
trap 'rm -rf "$settings"' EXIT
# The layering tests build through the compiler cache, which finds its
# configuration in the same folder when nothing else names it: it keeps the
# developer's (its size limit and how it shares the cache).
if [ -z "${CCACHE_CONFIGPATH:-}${CCACHE_DIR:-}" ] && [ ! -d "$HOME/.ccache" ]; then
  export CCACHE_CONFIGPATH="${XDG_CONFIG_HOME:-$HOME/.config}/ccache/ccache.conf"
fi
failed=0
lane() {
  local name=$1
  shift
  if ! ctest -N "$@" | grep -q '^Total Tests: [1-9]'; then
    echo "== lane $name: no tests"
    return
  fi
  echo "== lane $name"
  local start=$SECONDS
  mkdir "$settings/$name"
  XDG_CONFIG_HOME=$settings/$name ctest --output-on-failure -j "$(nproc)" "$@" || failed=1
  rm -rf "${settings:?}/$name"
  echo "== lane $name: $((SECONDS - start)) s"
}
lane offscreen -LE '^(xcb|e2e)$'
lane xcb -L '^xcb$'
lane e2e -L '^e2e$'
exit $failed
