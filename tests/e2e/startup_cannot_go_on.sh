#!/usr/bin/env bash
# A start of the program that cannot go on says why in Chinese and ends
# with exit code 1, never by a signal:
#   - under an address-space cap below what a start needs (ulimit -v at 62
#     and 75 hundredths of the most a start to the login window took here),
#     memory or a thread is refused part-way; the program says 内存不足 on
#     standard error, and in a box (answered with Enter) if a fresh start
#     of it could still show one;
#   - the box such a fresh start shows, 程序无法启动：内存不足。, answered with
#     Enter;
#   - without a display to reach, it says on standard error that the window
#     system could not start.
source "$(dirname "$0")/lib.sh"

# The most address space a start to the login window takes here, in kB.
start_program
login_window=$(wait_window '用户登陆' 60)
peak=$(awk '/^VmPeak:/ {print $2}' "/proc/$E2E_PID/status")
[ -n "$peak" ] || fail "no VmPeak for the started program"
say "a start to the login window took at most $peak kB"
stop_program

# Runs the program with the shell settings $1 (a ulimit, an environment
# change, its arguments given by set --) and waits for its end, answering a
# box of the program's with Enter; sets rc, out (its standard error) and box
# (the box's caption and text, or "").
run_limited() {
  local settings=$1 log="$E2E_SCRATCH/limited.log" end n
  : >"$log"
  (cd "$E2E_SCRATCH" && set -- && eval "$settings" && QUILLORY_LOG_DIALOGS=1 exec "$E2E_APP/quillory" "$@") >"$log" 2>&1 &
  E2E_PID=$!
  box=""
  end=$(deadline 120)
  while kill -0 "$E2E_PID" 2>/dev/null; do
    before "$end" || fail "the program ($settings) did not end within 120s"
    xdotool search --onlyvisible --name "$(title_re '用户登陆')" >/dev/null 2>&1 &&
      fail "the program ($settings) reached its login window"
    n=$(grep -c '^dialog-shown' "$log" || true)
    if [ -z "$box" ] && [ "$n" -gt 0 ]; then
      box=$(grep '^dialog-shown' "$log" | head -n 1 | cut -f2-)
      local id
      id=$(wait_dialog "$(cut -f1 <<<"$box")")
      expect_focus_back "$id"
      key Return
    fi
    sleep 0.1
  done
  rc=0
  wait "$E2E_PID" || rc=$?
  E2E_PID=""
  out=$(grep -v '^dialog-shown' "$log" || true)
  say "($settings) exit $rc; box: ${box:-none}; standard error: $(tr '\n' ' ' <<<"$out" | cut -c1-300)"
}

# Exit code 1, not a signal's (128 and above), and the words $2 on
# standard error, for the run described by $1.
expect_said() {
  expect_eq "exit code of the run $1" "$rc" 1
  case "$out" in
  *"$2"*) say "ok: standard error says $2" ;;
  *) fail "the run $1 did not say '$2' on standard error: $out" ;;
  esac
}

for hundredths in 62 75; do
  cap=$((peak * hundredths / 100))
  run_limited "ulimit -v $cap"
  expect_said "under ulimit -v $cap" '程序无法启动：内存不足'
  case "$box" in
  "" | $'错误\t程序无法启动：内存不足'*) ;;
  *) fail "the run under ulimit -v $cap showed the box '$box'" ;;
  esac
done

# What a failed start runs to say why in a box where it can.
run_limited "set -- --startup-failed 内存不足。"
expect_eq "exit code of the fresh start that shows why" "$rc" 1
expect_eq "the box of the fresh start" "$box" $'错误\t程序无法启动：内存不足。'

run_limited "unset DISPLAY && export QT_QPA_PLATFORM=xcb"
expect_said "without a display" '程序无法启动：图形界面无法启动。'
expect_eq "a box without a display" "$box" ""
done_story
