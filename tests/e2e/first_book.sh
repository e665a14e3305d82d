#!/usr/bin/env bash
# The first book of a fresh database, catalogued under a class the database
# comes with: the class picked in the class box's tree (F5, 中图分类简表),
# where the basic classes stand under the root from A on, and the book
# saved with its call number. Nothing is added to the class table first.
source "$(dirname "$0")/lib.sh"

start_program
login Admin ''

key ctrl+F2 # 图书编目
sleep 1
expect_focus_back "$E2E_MAIN"
key alt+a # 新增
dlg=$(wait_window '图书信息')
expect_focus_back "$dlg"
type_text 'E2E100'
key Return Return Tab # past the volume box and the ISBN box to the class
key F5
tree=$(wait_window '中图分类简表')
expect_focus_back "$tree"
# The root is chosen and open: A, B, C, D, E, F, G, H, then I 文学.
key Down Down Down Down Down Down Down Down Down
key Return # the class code alone, back into the class box
wait_id_gone "$tree"
expect_focus_back "$dlg"
key Return Return Return # the call number is made on leaving the class
type_text '红楼梦'
key alt+s # 保存退出
wait_id_gone "$dlg"
expect_db "select Code || '|' || Name || '|' || SortCode || '|' || Scode from Bookinfo where Code = 'E2E100'" \
  "E2E100|红楼梦|I|I/1"
expect_focus_back "$E2E_MAIN"
done_story
