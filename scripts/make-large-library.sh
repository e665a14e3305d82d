#!/usr/bin/env bash
# Makes a library of 200,000 books, 20,000 readers and 1,000,000 loans on
# the shipped schema (tools/LargeLibrary.h), for the benchmarks and the
# end-to-end stories run on a large library. Keeps a file already there.
#
#   scripts/make-large-library.sh [database file]   (default /tmp/quillory-large-library.dat)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
out=${1:-/tmp/quillory-large-library.dat}
cmake --build "$BUILD_DIR" --target MakeLargeLibrary -j3 >/dev/null
"$BUILD_DIR/tools/MakeLargeLibrary" "$out"
echo "$out"
