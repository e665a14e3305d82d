#!/usr/bin/env bash
# The program folder without its printing component (quillory-print.so):
# the program says so once, with the loader's reason, over its splash, and
# goes on: the login follows, and the overdue list still prints, through
# the PDF printer, into the file the person names. Judged by the boxes the
# program showed and the PDF.
source "$(dirname "$0")/lib.sh"

rm -f "$E2E_APP/quillory-print.so"
start_program
wait_dialog "$APP_TITLE" >/dev/null
shot="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}/e2e-print-component-missing.png"
mkdir -p "$(dirname "$shot")" && import -window root "$shot" 2>/dev/null || true
answer_box "$APP_TITLE" '无法载入打印组件 quillory-print.so，只能打印到 PDF 文件。'
case "$E2E_LAST_BOX" in
*'quillory-print.so: cannot open shared object file'*) ;;
*) fail "the box does not say why: $E2E_LAST_BOX" ;;
esac
login Admin ''

key alt Right Right Down Down Down Return # 图书报表 ▸ 逾期列表
id=$(wait_window '逾期查询')
expect_focus_back "$id"
pdf="$E2E_SCRATCH/overdue.pdf"
open_menu alt+p
key Down Return # 打印报表: straight to the printer, the PDF one
answer_file_dialog '打印到文件' "$pdf"
end=$(deadline 60)
while before "$end" && ! pdfinfo "$pdf" >/dev/null 2>&1; do sleep 0.2; done
pdfinfo "$pdf" >/dev/null 2>&1 || fail "no whole PDF written at $pdf"
grep -q 'B005' <<<"$(pdftotext -layout "$pdf" -)" || fail "B005 is not on the printed list"
expect_focus_back "$id"
key Escape
wait_id_gone "$id"
expect_eq "boxes about the printing component" "$(grep -c '^dialog-shown.*打印组件' "$E2E_LOG")" 1
done_story
