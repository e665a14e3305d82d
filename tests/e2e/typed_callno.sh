#!/usr/bin/env bash
# A call number typed with a blank after it is the number another title
# holds. The catalogue files 目录测试书 as K2/1; a new title, 新书丙, typed
# through 新增 from the keyboard with "K2/1 " in its call-number box, is
# given K2/2, the next number of the class, and the message box says which
# title holds K2/1 and which number the copy got. Judged by the database
# and the box the program showed.
source "$(dirname "$0")/lib.sh"

sql <<'SQL'
INSERT INTO Type (sKey, ParentKey, SortCode, SortName) VALUES ('0000100000', '000010', 'K2', '中国史');
INSERT INTO Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode, IsOut, Times)
  VALUES ('K001', '目录测试书', '978-7-5000-0001-1', 'K2', '1', 'K2/1', '', 0);
SQL

start_program
login Admin ''

key ctrl+F2 # 图书编目
sleep 1
expect_focus_back "$E2E_MAIN"
key alt+a # 新增
dlg=$(wait_window '图书信息')
expect_focus_back "$dlg"
type_text 'N100'
key Return Return Tab # past the volume box and the ISBN box to the class
type_text 'K2'
key Return Return # leaving the class numbers the copy; on to the call number
key ctrl+a
type_text 'K2/1 '
key Return
type_text '新书丙'
key alt+s # 保存退出
answer_box '信息' '索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/2。'
wait_id_gone "$dlg"
expect_focus_back "$E2E_MAIN"
expect_db "select Name || '|' || SortCode || '|' || Scode || '|' || length(Scode) from Bookinfo where Code = 'N100'" \
  "新书丙|K2|K2/2|4"
# No call number is held by two titles, blanks or not.
expect_db "select count(*) from (select trim(Scode) as s from Bookinfo where ifnull(trim(Scode), '') <> ''
  group by s having count(distinct Name) > 1)" "0"

key Escape # closes the list
expect_focus_back "$E2E_MAIN"
done_story
