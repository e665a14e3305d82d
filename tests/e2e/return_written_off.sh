#!/usr/bin/env bash
# B005, on loan to 李四, was written off as lost; the reader brings it back
# anyway. The return desk refuses it: the copy stays 报废 and the loan open
# until the write-off is deleted.
source "$(dirname "$0")/lib.sh"

sql "UPDATE Bookinfo SET IsOut = '报废' WHERE Code = 'B005'"

start_program
login Admin ''

key ctrl+F5
key F11
type_text B005; key Return
answer_box '信息' '此书已经报废,不能还书!'
expect_focus_back "$E2E_MAIN"
key F2 # the refused line was never marked: nothing is returned
answer_box '信息' '李四还书成功,本次还书0本！'
expect_db "select IsOut from Bookinfo where Code='B005'" '报废'
expect_db "select State from Borrowinfo where Code='B005'" '未还'
expect_db "select BookQty from Readerinfo where Code='R002'" 1
done_story
