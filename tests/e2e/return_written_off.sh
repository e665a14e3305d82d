#!/usr/bin/env bash
# B005, on loan to 李四 and ten days overdue, was written off as lost; the
# reader brings it back anyway. The return desk takes it: the loan closes
# with the ten days' fine and leaves the overdue loans, the reader's count
# goes down, and the copy stays written off instead of going back on the
# shelf.
source "$(dirname "$0")/lib.sh"

sql "UPDATE Bookinfo SET IsOut = '报废' WHERE Code = 'B005'"

start_program
login Admin ''

key ctrl+F5
key F11
type_text B005; key Return
key F2
answer_box '信息' '李四还书成功,本次还书1本！'
expect_db "select State, ReturnDate, cast(ExceedDay as integer), ExceedFund from Borrowinfo where Code='B005'" \
  "已还|$(date +%F)|10|5"
expect_db "select count(*) from Borrowinfo where State='未还'" 0
expect_db "select IsOut, ifnull(Borrowman,'') from Bookinfo where Code='B005'" '报废|'
expect_db "select BookQty from Readerinfo where Code='R002'" 0
done_story
