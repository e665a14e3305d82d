#!/usr/bin/env bash
# The login as login_typed.sh makes it, with a quick click on 确定 whose
# press and release come together (as a tap on a touchpad makes them): the
# one click closes the list and logs in; the business date is asked next,
# then the main window shows.
#
# A script's press and release follow each other closely, yet a program
# that is idle reads the press alone. The program is held still while the
# button goes down and up, so both wait for it together, as they do when a
# tap finds it busy.
source "$(dirname "$0")/lib.sh"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
open_operator_list "$id"
type_text 'Admin'
sleep 0.3
point_at_login_ok "$id"
sleep 0.3
kill -STOP "$E2E_PID"
xdotool mousedown 1 mouseup 1
kill -CONT "$E2E_PID"
confirm_business_date
done_story
