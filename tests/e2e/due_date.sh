#!/usr/bin/env bash
# 张三 borrows B001 for the 30 days of his reader type. The librarian
# double-clicks the bill line and picks, in the due-date picker, a day two
# months back, before the loan: the desk refuses it and the loan keeps its
# due date. Thirty-five days later the book comes back and is fined for the
# five days past the loan's own due date, not for days it was not out.
source "$(dirname "$0")/lib.sh"

today=$(date +%F)
due=$(date -d "$today +30 days" +%F)
back=$(date -d "$today +35 days" +%F)

start_program
login Admin ''

key ctrl+F5
type_text R001; key Return
type_text B001; key Return
# The bill line (its title 数据结构), in the desk that opens maximised.
xdotool mousemove --window "$E2E_MAIN" 210 265 click --repeat 2 --delay 80 1
picker=$(wait_window '选择应还日期')
expect_focus_back "$picker"
key Prior Prior Return
wait_id_gone "$picker"
answer_box '信息' "应还日期不能早于借书日期($today)!"
expect_focus_back "$E2E_MAIN"
key F2
answer_box '信息' '张三借书成功,本次借出1本！'
expect_db "select BorrowDate, ReturnDate from Borrowinfo where Code='B001' and State='未还'" "$today|$due"

stop_program
start_program
login Admin '' "$back"
key ctrl+F5
key F11
type_text B001; key Return
key F2
answer_box '信息' '张三还书成功,本次还书1本！'
expect_db "select State, ReturnDate, cast(ExceedDay as integer), ExceedFund from Borrowinfo where Code='B001'" \
  "已还|$back|5|2.5"
done_story
