#!/usr/bin/env bash
# Configures (once) and builds the tree into build/ with Ninja and ccache.
# SANITIZE=address,undefined (any -fsanitize= list) configures a sanitizer
# build: give it a folder of its own (BUILD_DIR=build-asan).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    ${SANITIZE:+"-DSANITIZE=$SANITIZE"}
fi
cmake --build "$BUILD_DIR" "$@"
