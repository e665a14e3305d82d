#!/usr/bin/env bash
# The operator list opened by a click with nobody chosen highlights no
# row; Return there chooses nobody, and so does the number pad's Enter in
# the list opened by Alt+Down. Each time 确定 with the password box empty
# logs nobody in and says nothing, and the keyboard goes back to the
# operator box: the code typed next chooses the operator, who then logs
# in with his password. Return used to take the list's first row, Admin,
# whose shipped password is empty: 确定 logged the superuser in.
source "$(dirname "$0")/lib.sh"

# Fails when a window after the login shows: the business date or the
# main window.
nobody_logged_in() {
  local title
  for title in '业务日期' "$MAIN_TITLE"; do
    xdotool search --onlyvisible --name "$(title_re "$title")" >/dev/null 2>&1 && fail "somebody was logged in: $title shows"
  done
  return 0
}

pictures="$E2E_SCRATCH/pictures"
mkdir -p "$pictures"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
operator_box_picture "$id" "$pictures/empty.png"

# By a click, then Return.
open_operator_list "$id"
key Return
wait_no_menu
click_login_ok "$id"
no_box_within 2
nobody_logged_in
expect_eq "login dialog shown" "$(wait_window '用户登陆' 1)" "$id"
operator_box_picture "$id" "$pictures/return.png"
same_picture "$pictures/empty.png" "$pictures/return.png" || fail "the box shows an operator after Return"
say "ok: Return on the list chose nobody and 确定 logged nobody in"

# By Alt+Down from the keyboard, then the pad's Enter.
key shift+Tab # from the name box back to the operator box
key alt+Down
menu_is_shown 30 || fail "Alt+Down opened no list"
key KP_Enter
wait_no_menu
click_login_ok "$id"
no_box_within 2
nobody_logged_in
expect_eq "login dialog shown" "$(wait_window '用户登陆' 1)" "$id"
say "ok: the pad's Enter chose nobody and 确定 logged nobody in"

# The keyboard is in the operator box: the code typed goes there.
type_text 'clerk'
key Return Return # from the box through the name to the password
type_text 'pw123'
key Return Return
# Had the keyboard stayed on 确定, nothing would have been chosen; had
# Admin been chosen, his empty password would refuse pw123 in a box.
no_box_within 1
wait_window_gone '用户登陆'
confirm_business_date
done_story
