#!/usr/bin/env bash
# Runs every fuzz target of a build over its seeds and then for a bounded
# time on mutated inputs, a few targets at once, and prints one line per
# target. Meant for a sanitizer build by hand:
#   SANITIZE=address,undefined BUILD_DIR=build-asan bash scripts/build.sh -j3 --target <targets>
#   fuzz/sweep.sh build-asan 180 7
# (seconds per target, seed of the mutations; targets not built are passed
# over, so one group of them can be swept at a time). A target that faults leaves
# its input as crash-<target> in <build>/fuzz/sweep-<seed>/ and its report
# in <target>.log beside it. A target still running GRACE seconds (a minute
# unless set) past its time, on an input it never finishes or a box waiting
# for a person, is stopped and said to have hung, so a sweep always ends.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:?build folder}" && pwd)
SECONDS_EACH=${2:-180}
SEED=${3:-1}
JOBS=${JOBS:-3}
# How long past its own time a target may take to finish its last input.
GRACE=${GRACE:-60}
OUT=$BUILD/fuzz/sweep-$SEED
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen
run() {
  local t=$1
  (cd "$OUT" && timeout -k 10 $((SECONDS_EACH + GRACE)) "$BUILD/fuzz/$t" -runs=100000000 \
    -max_total_time="$SECONDS_EACH" -seed="$SEED" "$ROOT/fuzz/corpus/$t" > "$t.log" 2>&1)
  local rc=$?
  local said
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    said="HUNG: stopped after $((SECONDS_EACH + GRACE))s"
  else
    said=$(grep -h 'no fault' "$OUT/$t.log" || echo FAULT)
  fi
  printf '%-22s rc=%d %s\n' "$t" "$rc" "$said"
}
export -f run
export OUT BUILD ROOT SECONDS_EACH SEED GRACE
for t in $(ls "$ROOT/fuzz/corpus"); do [ -x "$BUILD/fuzz/$t" ] && echo "$t"; done |
  xargs -P "$JOBS" -I{} bash -c 'run {}'
