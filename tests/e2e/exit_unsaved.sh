#!/usr/bin/env bash
# The librarian scans a reader and a book and, before saving, chooses 退出:
# the desk asks about its unsaved bill before the program asks to end, No
# keeps the program and the bill on the desk, and F2 then saves the loan.
source "$(dirname "$0")/lib.sh"

start_program
login Admin ''

key ctrl+F5
type_text R001; key Return
type_text B001; key Return
menu 1 15 # 退出
answer_box '提示！' '数据未存盘，是否退出？' 'alt+n'
no_box_within 1
kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended after No"
expect_focus_back "$E2E_MAIN"
key F2
answer_box '信息' '张三借书成功,本次借出1本！'
expect_db "select Rcode || '|' || State from Borrowinfo where Code='B001'" 'R001|未还'
expect_db "select IsOut from Bookinfo where Code='B001'" '外借'
done_story
