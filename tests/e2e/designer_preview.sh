#!/usr/bin/env bash
# The book list's template previewed from the report designer: 图书编目's
# 打印 ▸ 报表设计, then 打印预览 (Ctrl+P) in the designer. The preview comes
# with no box, and its pages, printed from it on the PDF printer, carry the
# library's name from the settings (名称) above the list's title. The
# designer then closes from its menu with nothing to save.
source "$(dirname "$0")/lib.sh"

open_book_catalogue_as_admin
open_menu alt+p
key Down Down Down Return
des=$(wait_window '设计器 - BookData.rmf' 60)
expect_focus_back "$des"

key ctrl+p
preview=$(wait_window '预览 - 图书清单' 60)
expect_focus_back "$preview"
if grep -q $'^dialog-shown\t错误' "$E2E_LOG"; then
  fail "the preview came with an error box: $(grep $'^dialog-shown\t错误' "$E2E_LOG" | head -n 1)"
fi

pdf="$E2E_SCRATCH/designer-preview.pdf"
rm -f "$pdf"
key ctrl+p
print_dialog_to_pdf "$preview" "$pdf"
words=$(pdftotext -layout "$pdf" - | tr -s ' \n' ' ')
case "$words" in
*"$MAIN_TITLE 图书清单"*) say "ok: the preview shows the library's name over the list's title" ;;
*) fail "the previewed pages do not show '$MAIN_TITLE' over '图书清单': $words" ;;
esac

key Escape
wait_id_gone "$preview"
expect_focus_back "$des"
key alt+f x
wait_id_gone "$des"
expect_focus_back "$E2E_MAIN"
done_story
