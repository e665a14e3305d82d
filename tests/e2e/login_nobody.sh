#!/usr/bin/env bash
# A code that belongs to nobody, typed into the open operator list, logs
# nobody in: with the box still empty a click on 确定 does nothing at all,
# and the box stays empty; with an operator chosen and the pointer resting
# on another row of the list, it chooses nobody too, neither the operator
# chosen before nor the one under the pointer, and 确定 again does nothing.
# The box is read each time beside a picture of it taken before the
# typing, the keyboard and the pointer where they are after it.
source "$(dirname "$0")/lib.sh"

# The list open now: the override-redirect window of the program, as
# "x y width height" on the screen.
open_list_geometry() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null || true); do
    if xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes'; then
      xwininfo -id "$w" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
      return 0
    fi
  done
  fail "no open list"
}

pictures="$E2E_SCRATCH/pictures"
mkdir -p "$pictures"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"

# Nothing chosen yet: 确定 does nothing, and the box shows so.
click_login_ok "$id"
no_box_within 1
operator_box_picture "$id" "$pictures/empty.png"
open_operator_list "$id"
type_text 'Nobody'
sleep 0.3
click_login_ok "$id"
# No login, no message: an empty box makes 确定 do nothing.
no_box_within 2
xdotool search --onlyvisible --name "$(title_re '业务日期')" >/dev/null 2>&1 && fail "Nobody was logged in"
expect_eq "login dialog shown" "$(wait_window '用户登陆' 1)" "$id"
operator_box_picture "$id" "$pictures/nobody.png"
same_picture "$pictures/empty.png" "$pictures/nobody.png" || fail "the box shows an operator after Nobody was typed"
say "ok: the box is empty as before"

# clerk chosen, and refused without his password: the box as it shows him.
open_operator_list "$id"
type_text 'clerk'
key Escape
sleep 0.3
click_login_ok "$id"
answer_box "$APP_TITLE" '输入错误，请重新输入!'
expect_focus_back "$id"
operator_box_picture "$id" "$pictures/clerk.png"
same_picture "$pictures/empty.png" "$pictures/clerk.png" && fail "the box shows nobody after clerk was chosen"

# In the open list the pointer rests on the first row (Admin, of no
# password) while the code of nobody is typed.
open_operator_list "$id"
read -r lx ly lw lh < <(open_list_geometry)
xdotool mousemove $((lx + lw / 2)) $((ly + lh / 4))
sleep 0.3
type_text 'Nobody'
sleep 0.3
click_login_ok "$id"
# Nobody chosen: neither clerk nor Admin is logged in, and nothing is said.
no_box_within 2
xdotool search --onlyvisible --name "$(title_re '业务日期')" >/dev/null 2>&1 && fail "somebody was logged in"
expect_eq "login dialog shown" "$(wait_window '用户登陆' 1)" "$id"
operator_box_picture "$id" "$pictures/nobody-after-clerk.png"
same_picture "$pictures/empty.png" "$pictures/nobody-after-clerk.png" ||
  fail "the box shows an operator after Nobody was typed"
say "ok: the box is empty again"

# clerk chosen once more logs in with his password.
open_operator_list "$id"
type_text 'clerk'
key Escape
wait_no_menu
key Return Return # from the box through the name to the password
type_text 'pw123'
key Return Return
wait_window_gone '用户登陆'
confirm_business_date
done_story
