#!/usr/bin/env bash
# A call number typed with a blank after it, or with blanks around its
# slash, is the number another title holds: it reads K2/1 on the spine.
# The catalogue files 目录测试书 as K2/1; a new title, 新书丙, typed through
# 新增 from the keyboard with "K2/1 " in its call-number box, is given K2/2,
# the next number of the class, and another, 新书丁, typed with "K2 / 1",
# is given K2/3. Each time the message box says which title holds K2/1 and
# which number the copy got. Judged by the database and the boxes the
# program showed.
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
# 新增 of a copy of $2 with code $1, "$3" typed into its call-number box;
# $4 is what the message box that follows says.
add_copy() {
  local dlg
  key alt+a # 新增
  dlg=$(wait_window '图书信息')
  expect_focus_back "$dlg"
  type_text "$1"
  key Return Return Tab # past the volume box and the ISBN box to the class
  type_text 'K2'
  key Return Return # leaving the class numbers the copy; on to the call number
  key ctrl+a
  type_text "$3"
  key Return
  type_text "$2"
  key alt+s # 保存退出
  answer_box '信息' "$4"
  wait_id_gone "$dlg"
  expect_focus_back "$E2E_MAIN"
}

add_copy N100 '新书丙' 'K2/1 ' '索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/2。'
expect_db "select Name || '|' || SortCode || '|' || Scode || '|' || length(Scode) from Bookinfo where Code = 'N100'" \
  "新书丙|K2|K2/2|4"
add_copy N101 '新书丁' 'K2 / 1' '索书号 K2/1 已是《目录测试书》的索书号,本书的索书号为 K2/3。'
expect_db "select Name || '|' || SortCode || '|' || SortNum || '|' || Scode from Bookinfo where Code = 'N101'" \
  "新书丁|K2|3|K2/3"
# No call number is held by two titles, as the spine reads it.
expect_db "select count(*) from (select replace(Scode, ' ', '') as s from Bookinfo where ifnull(trim(Scode), '') <> ''
  group by s having count(distinct Name) > 1)" "0"

key Escape # closes the list
expect_focus_back "$E2E_MAIN"
done_story
