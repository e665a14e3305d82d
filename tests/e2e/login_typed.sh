#!/usr/bin/env bash
# A new operator logs in as the dialog invites on a fresh start: a click on
# the 用户编号 box opens its list, the code is typed, and a click on 确定
# logs in (no password): the business date is asked next, then the main
# window shows.
source "$(dirname "$0")/lib.sh"

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
open_operator_list "$id"
type_text 'Admin'
sleep 0.3
click_login_ok "$id"
confirm_business_date
done_story
