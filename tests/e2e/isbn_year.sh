#!/usr/bin/env bash
# An ISBN typed after the year it was printed ("2013年 978-7-5099-0044-4",
# wider than the ISBN column's 20 characters) was kept as its first digits,
# 2013, and the copy lost its book. Typed into 图书编目's ISBN box with
# Enter, it is kept as its number, 978-7-5099-0044-4, and the new copy
# takes the number of the book the catalogue holds under that ISBN. Two
# ISBNs typed in one box that cannot hold them are refused, at Enter and
# at the save, with the reason in the box, and nothing is saved. Judged by
# the database and the boxes the program showed.
source "$(dirname "$0")/lib.sh"

sql <<'SQL'
INSERT INTO Type (sKey, ParentKey, SortCode, SortName) VALUES ('0000100000', '000010', 'K2', '中国史');
INSERT INTO Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode, IsOut, Times)
  VALUES ('K001', '目录测试书', '978-7-5099-0044-4', 'K2', '1', 'K2/1', '', 0);
INSERT INTO Bookinfo (Code, Name, BookIsbn, SortCode, SortNum, Scode, IsOut, Times)
  VALUES ('K002', '另一本书', '2013', 'K2', '2', 'K2/2', '', 0);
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
key Return Return # past the volume box to the ISBN
type_text '2013年 978-7-5099-0044-4'
key Return # keeps the ISBN and goes on to the class
type_text 'K2'
key Return Return # leaving the class numbers the copy; on to the call number
key Return
type_text '目录测试书'
key alt+s # 保存退出
wait_id_gone "$dlg"
expect_focus_back "$E2E_MAIN"
expect_db "select BookIsbn || '|' || SortCode || '|' || SortNum || '|' || Scode from Bookinfo where Code = 'N100'" \
  "978-7-5099-0044-4|K2|1|K2/1"

key alt+a
dlg=$(wait_window '图书信息')
expect_focus_back "$dlg"
type_text 'N101'
key Return Return
type_text '9787500022220 9787500033332'
key Return
answer_box '信息' 'ISBN号超过 20 个字符,其中有不止一个 ISBN 号码,不知该保存哪一个,请改正。'
expect_focus_back "$dlg"
type_text 'K2'
key Return Return Return
type_text '新书丙'
key alt+s
answer_box '信息' 'ISBN号超过 20 个字符,其中有不止一个 ISBN 号码,不知该保存哪一个,请改正。'
expect_focus_back "$dlg"
key Escape
wait_id_gone "$dlg"
expect_db "select count(*) from Bookinfo where Code = 'N101'" "0"
expect_db "select count(*) from Bookinfo where BookIsbn in ('2013', '9787500022220')" "1"

key Escape # closes the list
expect_focus_back "$E2E_MAIN"
done_story
