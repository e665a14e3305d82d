#!/usr/bin/env bash
# A reserved book comes back, and the scanner reads the next book as soon
# as the desk says 还书成功, before anyone answers the box: the scan closes
# the box and the next book is returned at the desk; only then does the
# list of the first book's reservations open, as it was, not searched for
# the code (its row is there: 联系信息 shows the reader). Judged by the
# windows and boxes shown and by the database.
source "$(dirname "$0")/lib.sh"

# 张三 holds B001, lent five days ago, and has reserved B005, which 李四
# holds.
today=$(date +%F)
sql <<SQL
UPDATE Bookinfo SET IsOut = '外借', Borrowman = '张三', BorrowDate = date('$today', '-5 days'), Times = 1
  WHERE Code = 'B001';
INSERT INTO Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes, Operator)
  VALUES ('B001', 'R001', '未还', date('$today', '-5 days'), date('$today', '+25 days'), 0, '管理员');
INSERT INTO Borrowinfo (Code, Rcode, State, BorrowDate, Operator)
  VALUES ('B005', 'R001', '预约', date('$today', '-3 days'), '管理员');
UPDATE Readerinfo SET BookQty = 1, Times = 1 WHERE Code = 'R001';
SQL

start_program
login Admin ''

key ctrl+F5
key F11
type_text B005; key Return
key F2
wait_box '信息' '李四还书成功,本次还书1本！'
say "box [信息] 李四还书成功,本次还书1本！ -> B001 scanned"
scan_code B001
wait_id_gone "$E2E_BOX"
list=$(wait_window '预约记录')
expect_focus_back "$list"
say "the reservation list opened; 联系信息 of its row"
key Tab Tab Return # from the search box past 删除记录 to 联系信息
card=$(wait_window '读者信息')
expect_focus_back "$card"
key Escape
wait_id_gone "$card"
expect_focus_back "$list"
key Escape
wait_id_gone "$list"
expect_focus_back "$E2E_MAIN"
key F2
answer_box '信息' '张三还书成功,本次还书1本！'
expect_db "select Code || ':' || Rcode || ':' || State from Borrowinfo order by Code, Rcode" "B001:R001:已还
B005:R001:预约
B005:R002:已还"
done_story
