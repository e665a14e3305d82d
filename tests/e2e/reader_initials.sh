#!/usr/bin/env bash
# A reader named 叶广听 is entered through the reader list and its editor
# (Ctrl+F4, Alt+A, Alt+S) and stored with the initials of her name, ygt;
# at the book desk (Ctrl+F5) the reader lookup (F5) finds her by those
# initials in its name mode, and a book lent to her is hers in the
# database.
source "$(dirname "$0")/lib.sh"

start_program
login Admin ''

add_reader R901 '叶广听'
expect_db "select Name || '|' || Py from Readerinfo where Code = 'R901'" "叶广听|ygt"
key Escape
expect_focus_back "$E2E_MAIN"

key ctrl+F5 # 借还图书: the keyboard in the reader box
sleep 1
key F5
lookup=$(wait_window '选择读者')
expect_focus_back "$lookup"
# 按姓名查找 from the menu of the search-mode button's arrow (no key opens
# it), its second item.
click_in "$lookup" 321 17
menu_is_shown 30 || fail "the search-mode menu did not open"
key Down Down Return
expect_focus_back "$lookup"
type_text 'ygt'
sleep 0.5
key Return # into the list
key Return # 确定: her row, the only one
wait_id_gone "$lookup"
expect_focus_back "$E2E_MAIN"
key Return # on to the book box
type_text 'B001'
key Return
key F2
answer_box '信息' '叶广听借书成功,本次借出1本！'
expect_db "select Rcode from Borrowinfo where Code = 'B001' and State = '未还'" R901
done_story
