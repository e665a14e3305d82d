#!/usr/bin/env bash
# A code scanned while one of the book desk's boxes shows, nobody having
# answered it, is acted on once the scanner's Enter has closed the box:
# first F2 on a renewal bill of the reader's loans alone (refused, as a
# bill with nothing new), then F10 and a scan; then F2 on the cleared desk
# and a scan. Judged by the boxes shown (the next F2 renews one book) and
# by the database.
source "$(dirname "$0")/lib.sh"

# 张三 holds two books lent five days ago, each renewable once.
today=$(date +%F)
sql <<SQL
UPDATE Bookinfo SET IsOut = '外借', Borrowman = '张三', BorrowDate = date('$today', '-5 days'), Times = 1
  WHERE Code IN ('B001', 'B002');
INSERT INTO Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes, Operator)
  VALUES ('B001', 'R001', '未还', date('$today', '-5 days'), date('$today', '+25 days'), 0, '管理员'),
         ('B002', 'R001', '未还', date('$today', '-5 days'), date('$today', '+25 days'), 0, '管理员');
UPDATE Readerinfo SET BookQty = 2, Times = 2 WHERE Code = 'R001';
SQL

# Waits for the box 信息 saying $1 and, without answering it, presses the
# keys $2 (none when empty) and types the code $3 with its Enter as fast as
# a scanner does. The Enter closes the box.
scan_at_box() {
  local want=$1 keys=$2 code=$3
  wait_box '信息' "$want"
  say "box [信息] $want -> ${keys:+$keys, }$code scanned"
  # shellcheck disable=SC2086
  [ -z "$keys" ] || key $keys
  scan_code "$code"
  wait_id_gone "$E2E_BOX"
}

start_program
login Admin ''

key ctrl+F5
key F10
key Up # from the item box to the reader box
type_text R001; key Return
key F2
scan_at_box '请输入借书明细资料,否则不能存盘!' F10 B002
key F2
answer_box '信息' '张三续借成功,本次续借1本！'
expect_db "select Code || ':' || RenewTimes from Borrowinfo where Rcode = 'R001' order by Code" "B001:0
B002:1"

# The save cleared the desk; still in renewal mode.
key F2
scan_at_box '请输入读者编号,否则不能存盘!' '' B001
key F2
answer_box '信息' '张三续借成功,本次续借1本！'
expect_db "select Code || ':' || RenewTimes from Borrowinfo where Rcode = 'R001' order by Code" "B001:1
B002:1"
expect_db "select count(*) from Borrowinfo" 3
done_story
