#!/usr/bin/env bash
# T1 and T12 are operators. T1's password is refused once, and the box
# keeps T1; the person opens the list, types T1 again and logs in as T1
# with T1's password. The typing used to go on from the operator chosen,
# so T1 typed again chose T12, whose password then refused T1's.
source "$(dirname "$0")/lib.sh"

sql <<'SQL'
INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords)
  VALUES ('T1', '一号', '操作员', 'one'), ('T12', '十二号', '操作员', 'twelve');
SQL

start_program
id=$(wait_window '用户登陆' 30)
expect_focus_back "$id"
choose_operator T1
key Return Return
type_text 'bad'
key Return Return
answer_box "$APP_TITLE" '输入错误，请重新输入!'
expect_focus_back "$id"

open_operator_list "$id"
type_text 'T1'
key Return
# From the box, on through the name to the password, typed afresh.
key Return Return ctrl+a
type_text 'one'
key Return Return
# T1's password refused would say another operator was chosen.
no_box_within 2
wait_window_gone '用户登陆'
confirm_business_date
done_story
