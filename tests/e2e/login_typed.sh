#!/usr/bin/env bash
# A new operator logs in as the dialog invites on a fresh start: a click on
# the 用户编号 box opens its list, the code is typed, and a click on 确定
# logs in (no password): the business date is asked next, then the main
# window shows.
source "$(dirname "$0")/lib.sh"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
# The box stands at the top right of the dialog, 确定 at the bottom left
# (the dialog's own coordinates: no window manager frames it).
click_in "$id" 190 28
menu_is_shown 5 || fail "the click on 用户编号 opened no list"
type_text 'Admin'
sleep 0.3
# A person's click on 确定: the button goes down, and up a moment later.
xdotool mousemove --window "$id" 97 144 mousedown 1
sleep 0.2
xdotool mouseup 1
id=$(wait_window '业务日期')
expect_focus_back "$id"
key Return Return
wait_window_gone '业务日期'
E2E_MAIN=$(wait_window "$MAIN_TITLE")
expect_focus_back "$E2E_MAIN"
done_story
