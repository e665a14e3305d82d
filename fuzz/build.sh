#!/bin/sh
# Builds every fuzz target with libFuzzer and the address and
# undefined-behaviour sanitizers for long, coverage-guided runs by hand (the
# tests run the same targets for a fixed number of inputs through
# fuzz/FuzzMain.cpp), e.g.
#   fuzz/build.sh && /tmp/vqfuzz/VqMemTableBinaryFuzz -max_total_time=180
#   /tmp/vqfuzz/RMReportFuzz -max_total_time=600
#   /tmp/vqfuzz/VqSheetFuzz -max_total_time=300 fuzz/corpus/VqSheetFuzz
# The report readers' targets instrument the whole of their engine; the
# grid report's page file target, its printer unit.
# The load target applies the readers to a live table, which reports
# errors through the application object: it links the user-interface
# layer as the tree's build made it (scripts/build.sh first; BUILD names
# another build folder), with the libraries that layer links: keep the
# list below in step with platform_ui's in CMakeLists.txt. Only the
# table's own sources are instrumented.
set -e
# clang 16 or later takes the tree's C++ as gcc does (FUZZ=1
# scripts/install-deps.sh brings it).
CXX=${CXX:-clang++-16}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${OUT:-/tmp/vqfuzz}
BUILD=${BUILD:-$ROOT/build}
mkdir -p "$OUT"
# The printing and chart modules the platform opens on first use are opened
# beside the program by path: the targets here, outside the build, find
# them through links to the build's program folder. What a target keeps
# for its user goes into a folder of its own.
# An undefined-behaviour report stops a run as an address fault does.
SAN="-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
FLAGS="-std=c++20 -g -O1 $SAN -I$ROOT -I$ROOT/platform/core"
# Every target carries the tree's sanitizer defaults, as every program of a
# sanitizer build does: the suppressions of what is not this program's
# fault (the font library's leak would stop each run within seconds), and
# undefined behaviour halting the run.
DEFAULTS="$OUT/sanitizer-defaults.o"
"$CXX" $FLAGS "-DSANITIZER_SUPPRESSIONS=\"$ROOT/tools/sanitizers\"" -c "$ROOT/tools/sanitizers/Defaults.cpp" \
  -o "$DEFAULTS"
OWN="$ROOT/tests/support/OwnConfigFolder.cpp"
SRCS="$ROOT/vq/VqMemTableFormat.cpp $ROOT/platform/core/Gbk.cpp $OWN $DEFAULTS"
for lib in platform_ui platform_db platform_core designkit; do
  if [ ! -f "$BUILD/lib$lib.a" ]; then
    echo "fuzz/build.sh: $BUILD/lib$lib.a is missing; run scripts/build.sh first" >&2
    exit 1
  fi
done
# The file format's dates use the core's civil-date conversion.
for t in VqMemTableTextFuzz VqMemTableBinaryFuzz; do
  "$CXX" $FLAGS -o "$OUT/$t" "$ROOT/fuzz/$t.cpp" $SRCS "$BUILD/libplatform_core.a"
done
"$CXX" $FLAGS -I$ROOT/platform/db -I$ROOT/platform/ui -o "$OUT/VqMemTableLoadFuzz" \
  "$ROOT/fuzz/VqMemTableLoadFuzz.cpp" "$ROOT/vq/VqMemTable.cpp" "$ROOT/vq/VqMemTableFormat.cpp" "$OWN" "$DEFAULTS" \
  "$BUILD/libplatform_ui.a" "$BUILD/libplatform_db.a" "$BUILD/libplatform_core.a" \
  $(pkg-config --libs Qt6Widgets) -ljpeg -lsqlite3 -lxcb -lpthread

# The report engines' readers: each engine's sources instrumented, the
# platform below it as the tree's build made it. An object is made again
# when its source or any header of the tree is newer.
RFLAGS="-std=c++20 -g -O1 $SAN -I$ROOT -I$ROOT/platform/core -I$ROOT/platform/db -I$ROOT/platform/ui -I$ROOT/fuzz"
NEWEST_HEADER=$(find "$ROOT/report" "$ROOT/report2" "$ROOT/platform" "$ROOT/designkit" -name '*.h' -newer "$OUT/.built" 2>/dev/null | head -1)
# JOBS units are compiled at once. The designers stay out: an engine
# reaches its designer only through a slot that no target fills.
for engine in report report2; do
  mkdir -p "$OUT/$engine-obj"
  for src in $(find "$ROOT/$engine" -name '*.cpp' -not -path '*/designer/*') "$ROOT/fuzz/FuzzSupport.cpp" "$OWN"; do
    obj="$OUT/$engine-obj/$(echo "$src" | sed "s|$ROOT/||; s|/|_|g").o"
    [ -z "$NEWEST_HEADER" ] && [ "$obj" -nt "$src" ] || echo "$src $obj"
  done
done | CXX="$CXX" RFLAGS="$RFLAGS" xargs -r -n 2 -P "${JOBS:-4}" sh -c '$CXX $RFLAGS -c "$0" -o "$1"'
# Built pages are kept packed (zlib).
ELIBS="$BUILD/libdesignkit.a $BUILD/libplatform_ui.a $BUILD/libplatform_db.a $BUILD/libplatform_core.a \
  $(pkg-config --libs Qt6Widgets) -lxlsxwriter -ljpeg -lsqlite3 -lxcb -lz -lpthread"
for t in RMReportFuzz:report RMTemplateFuzz:report RMDictionaryFuzz:report RMPreparedFuzz:report RMBuildFuzz:report \
         Report2FileFuzz:report2 Report2BuildFuzz:report2; do
  name=${t%%:*}
  engine=${t#*:}
  "$CXX" $RFLAGS -o "$OUT/$name" "$ROOT/fuzz/$name.cpp" "$OUT/$engine-obj"/*.o "$DEFAULTS" $ELIBS
done

# The import's spreadsheet and dBase readers: the reader's own unit
# instrumented, the rest of the tree as its build made it (the instrumented
# unit comes first, so the library's copy of it is never linked).
VFLAGS="$RFLAGS $(pkg-config --cflags libxml-2.0 libzip zlib freexl)"
for lib in vq; do
  if [ ! -f "$BUILD/lib$lib.a" ]; then
    echo "fuzz/build.sh: $BUILD/lib$lib.a is missing; run scripts/build.sh first" >&2
    exit 1
  fi
done
VLIBS="$BUILD/libvq.a $BUILD/libplatform_ui.a $BUILD/libplatform_db.a $BUILD/libplatform_core.a \
  $(pkg-config --libs Qt6Widgets libxml-2.0 libzip zlib freexl) -lshp -lxlsxwriter \
  -ljpeg -lsqlite3 -lxcb -lpthread"
for t in VqSheetFuzz:vq/data/VqTableCopy.cpp VqDbfFuzz:vq/data/VqTableCopy.cpp \
         QrPageFileFuzz:vq/gridprint/QrPrinter.cpp; do
  name=${t%%:*}
  unit=${t#*:}
  "$CXX" $VFLAGS -o "$OUT/$name" "$ROOT/fuzz/$name.cpp" "$ROOT/$unit" "$ROOT/fuzz/FuzzSupport.cpp" "$OWN" "$DEFAULTS" $VLIBS
done
ln -sf "$BUILD/program/quillory-print.so" "$BUILD/program/quillory-chart.so" "$OUT/"
touch "$OUT/.built"
