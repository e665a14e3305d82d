#!/usr/bin/env bash
# A tester sets the page of a lending list up in the second report engine's
# preview (a wider left margin, landscape), which builds the report again;
# then edits the first built page in the designer, deleting what it holds,
# keeps the change when asked, and prints. Judged by the PDF's page size
# and texts and by screenshots.
source "$(dirname "$0")/lib.sh"

make_lending

shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

open_report2_preview
win=$E2E_R2PREVIEW
sleep 0.5

# The page setup button (the fourth on the toolbar): the left margin
# clicked and typed over (the labels' Alt letters do not reach their boxes
# on this platform yet), landscape by Alt+A, Enter.
click_in "$win" 217 16
dlg=$(wait_dialog '页面设置' "$win")
next_box_line # the dialog's own line in the log
expect_focus_back "$dlg"
click_in "$dlg" 93 273
key ctrl+a
type_text '30'
key alt+a
sleep 0.2
import -window "$dlg" "$shots/report2-page-setup-e2e.png"
key Return
wait_id_gone "$dlg"
sleep 1
import -window "$win" "$shots/report2-preview-landscape-e2e.png"
say "ok: page set up"

# Ctrl+E: the first built page in the designer; everything on it selected
# and deleted, the designer left by its File menu, the change kept.
expect_focus_back "$win"
key ctrl+e
des=$(wait_window '设计器 - .*' 60)
expect_focus_back "$des"
sleep 0.5
key ctrl+a Delete
sleep 0.3
import -window "$des" "$shots/report2-edit-page-e2e.png"
open_menu alt+f
key x
answer_box '确认' '保存变动?' Return
wait_id_gone "$des"
sleep 0.5
import -window "$win" "$shots/report2-preview-edited-e2e.png"
say "ok: the first page edited and kept"

pdf="$E2E_SCRATCH/lending-pages.pdf"
expect_focus_back "$win"
print_report2_pdf "$win" "$pdf"
size=$(pdfinfo "$pdf" | awk '/^Page size:/ {print $3, $5}')
read -r w h <<<"$size"
awk -v w="$w" -v h="$h" 'BEGIN { exit !(w > h) }' || fail "the pages are not landscape: $size"
say "ok: the pages are landscape ($size)"
first=$(pdftotext -f 1 -l 1 -layout "$pdf" -)
case "$first" in
*借阅清单*) fail "the edited first page still shows its title" ;;
esac
second=$(pdftotext -f 2 -l 2 -layout "$pdf" -)
case "$second" in
*"第 2 页"*) say "ok: the first page printed as edited, the second as built" ;;
*) fail "the second page lacks its page number: $second" ;;
esac

expect_focus_back "$win"
key Escape
wait_program_end 20
done_story
