#!/usr/bin/env bash
# 预约查询 lists three reservations; the librarian moves to 删除记录 and
# presses Enter: the first reservation goes, the keyboard is back on the
# list, and a second Enter deletes nothing more.
source "$(dirname "$0")/lib.sh"

sql <<'SQL'
INSERT INTO Borrowinfo (Code, Rcode, State, BorrowDate, Operator) VALUES
  ('B005', 'R001', '预约', date('now', '-3 days'), '管理员'),
  ('B005', 'R003', '预约', date('now', '-2 days'), '管理员'),
  ('B002', 'R003', '预约', date('now', '-1 days'), '管理员');
SQL

start_program
login Admin ''

menu 3 9 # 预约查询
id=$(wait_window '预约记录')
expect_focus_back "$id"
key Tab # from the search box to 删除记录
key Return
expect_db "select count(*) from Borrowinfo where State='预约'" 2
expect_db "select Rcode from Borrowinfo where State='预约' and Code='B005'" R003
key Return
sleep 1 # a second delete, if the keyboard were still on the button, would be done by now
expect_db "select count(*) from Borrowinfo where State='预约'" 2
key Escape
wait_id_gone "$id"
done_story
