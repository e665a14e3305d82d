#!/usr/bin/env bash
# A title transferred from the pre-catalogue whose number another title
# holds gets a number of its own. The catalogue files 目录测试书 as K2/1 and
# 新书乙 as K2/2; the pre-catalogue, which numbers its own records only,
# filed 新书丙 as K2/2 too. From the keyboard: 图书预编 from the menu, 转库
# (Alt+Z) on its one record, the barcode typed into the box that asks for
# it. The copy is K2/3, the next number of the class, and the record, kept
# (保留副本 is ticked), shows it; transferred again under another barcode,
# the second copy of the title joins the first on K2/3. The person is told
# that 新书乙 holds K2/2 and that the copy got K2/3. Judged by the database.
source "$(dirname "$0")/lib.sh"

sql <<'SQL'
INSERT INTO Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode, IsOut, Times)
  VALUES ('K001', '目录测试书', '978-7-5000-0001-1', 'K2', '1', 'K2/1', '', 0),
         ('K002', '新书乙', '978-7-5000-0002-8', 'K2', '2', 'K2/2', '', 0);
INSERT INTO BookinfoPre (Name, BookIsbn, SortCode, SortNum, Scode)
  VALUES ('新书丙', '978-7-5000-0003-5', 'K2', '2', 'K2/2');
SQL

start_program
login Admin ''

# 转库 on the list's current record, the barcode $1 typed into its box; $2,
# when given, is what the message box that follows says.
transfer() {
  local box
  key alt+z
  box=$(wait_dialog '请输入图书编号\(条码号\)')
  expect_focus_back "$box"
  type_text "$1"
  key Return
  wait_id_gone "$box"
  [ -z "${2:-}" ] || answer_box '信息' "$2"
  expect_focus_back "$E2E_MAIN"
}

menu 1 4 # 图书预编
expect_focus_back "$E2E_MAIN"
transfer T100 '索书号 K2/2 已是《新书乙》的索书号,本书的索书号为 K2/3。'
expect_db "select Name || '|' || SortCode || '|' || SortNum || '|' || Scode from Bookinfo where Code = 'T100'" \
  "新书丙|K2|3|K2/3"
expect_db "select Name || '|' || Scode from Bookinfo where Code in ('K001', 'K002') order by Code" \
  "目录测试书|K2/1
新书乙|K2/2"
expect_db "select Name || '|' || SortNum || '|' || Scode from BookinfoPre" "新书丙|3|K2/3"

transfer T101
expect_db "select Code || '|' || Scode from Bookinfo where Name = '新书丙' order by Code" \
  "T100|K2/3
T101|K2/3"
# No call number is held by two titles.
expect_db "select count(*) from (select Scode from Bookinfo where ifnull(Scode, '') <> ''
  group by Scode having count(distinct Name) > 1)" "0"

key Escape # closes the list
expect_focus_back "$E2E_MAIN"
done_story
