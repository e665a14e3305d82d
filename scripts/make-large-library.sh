#!/usr/bin/env bash
# Makes a library of 200,000 books (with call numbers, and ISBNs spelt with
# and without hyphens and as ISBN-10), 20,000 readers and 1,000,000 loans on
# the shipped schema (tools/LargeLibrary.h), for the end-to-end stories run
# on a large library, and prints its path.
#
#   scripts/make-large-library.sh [database file]
#
# By default it is kept in the build folder, under a name keyed by the
# schema and the generator, and made again when either changed (the
# benchmarks keep theirs the same way); a file named here is kept as it is
# once made.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target MakeLargeLibrary -j3 >/dev/null
if [ $# -ge 1 ]; then
  "$BUILD_DIR/tools/MakeLargeLibrary" "$1"
  echo "$1"
else
  "$BUILD_DIR/tools/MakeLargeLibrary" --in "$(cd "$BUILD_DIR" && pwd)/bench-data"
fi
