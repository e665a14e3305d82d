#!/usr/bin/env bash
# Admin is chosen in the open operator list and the list closed; opened
# again, "Axe" is typed, a code nobody has. It chooses nobody: the box is
# empty again, as before anything was chosen, and a click on 确定 does
# nothing at all. It used to fall back to Admin, whose shipped password is
# empty, and the click logged the superuser in. Cancelled, the program
# then ends without a main window ever shown: the library settings, which
# the main window's start writes when there are none, are still absent.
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
sql "DELETE FROM AcctInfo"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
operator_box_picture "$id" "$pictures/empty.png"

open_operator_list "$id"
type_text 'Admin'
key Escape
wait_no_menu
operator_box_picture "$id" "$pictures/admin.png"
same_picture "$pictures/empty.png" "$pictures/admin.png" && fail "Admin typed chose nobody"
say "ok: Admin is chosen"

open_operator_list "$id"
type_text 'Axe'
key Escape
wait_no_menu
click_login_ok "$id"
# Nobody chosen: no refusal, no login.
no_box_within 2
nobody_logged_in
expect_eq "login dialog shown" "$(wait_window '用户登陆' 1)" "$id"
operator_box_picture "$id" "$pictures/axe.png"
same_picture "$pictures/empty.png" "$pictures/axe.png" || fail "the box shows an operator after Axe was typed"
say "ok: the box is empty as before Admin was chosen"

# 取消: nobody logged in, so the program ends.
key Escape
wait_program_end
expect_db "select count(*) from AcctInfo" 0
done_story
