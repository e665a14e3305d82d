#!/usr/bin/env bash
# The clerk may lend books but not periodicals. The administrator grants
# him the periodical desk in the rights window; at his next login Ctrl+F6
# opens it and he lends a periodical.
source "$(dirname "$0")/lib.sh"

start_program
login clerk pw123

# Without the right, Ctrl+F6 opens nothing: the keys of a loan write nothing.
key ctrl+F6
type_text R003; key Return
type_text M001; key Return
key F2
no_box_within 2
expect_db "select count(*) from Borrowinfo1" 0

# 系统 管理 > 更换操作员, as the administrator.
menu 5 1
relogin Admin ''
menu 5 3 # 操作员及权限
id=$(wait_window '权限设置')
# The operator list and the module pages are picked with the mouse, as a
# person does: the second row (clerk), the page 借还管理, its box 借还期刊.
click_in "$id" 40 82
click_in "$id" 381 49
click_in "$id" 330 114
key alt+r # 授权(&R)
expect_db "select Ifcheck from UserModule where Usecode='clerk' and ModuleId=26" 1
key alt+e # 退出(&E)
wait_window_gone '权限设置'

menu 5 1
relogin clerk pw123
key ctrl+F6
type_text R003; key Return
type_text M001; key Return
key F2
answer_box '信息' '王五借书成功,本次借出1本！'
expect_db "select Code, Rcode, State, Operator from Borrowinfo1" "M001|R003|未还|柜台员"
done_story
