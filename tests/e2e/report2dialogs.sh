#!/usr/bin/env bash
# A tester opens the second engine's lending list in its designer and goes
# through its editor and option dialogs: the context menu of the title's
# text gives its display format (a number shown as "1234,50"), File ▸
# 页面设置 turns the page to landscape (Alt+L, Enter), Tools ▸ 选项 is
# looked at and left with Esc. Saved, the list's file holds the text's new
# format code; built over the loans and printed, the pages are landscape.
# Judged by the file's bytes and the PDF's page size.
source "$(dirname "$0")/lib.sh"

make_lending
frf="$E2E_SCRATCH/lending.frf"
shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

# The format code of a number in the row "1234,50" with the two decimals
# and the point every text of the list already has, as the file stores it
# (four bytes, lowest first).
has_number_format() { LC_ALL=C grep -qaP '\x2e\x02\x01\x01' "$frf"; }
has_number_format && fail "the list holds the number format before it was chosen"

open_report2_designer
des=$E2E_R2DESIGNER

# The title's text stands in the middle of the title band (420, 148): a
# click selects it, a right click opens the page's menu. Down walks the
# enabled items (Paste is off with nothing copied): Cut, Copy, Delete,
# Select all, Edit..., then the text's own first item, 变量格式....
click_in "$des" 420 148
sleep 0.6
xdotool mousemove --window "$des" 420 148 click 3
menu_is_shown 30 || fail "no menu shown"
key Down Down Down Down Down Down Return
fmt=$(wait_dialog '变量格式' "$des")
expect_focus_back "$fmt"
# The second category (数字) and its second row (1234,50), then 确认.
click_in "$fmt" 50 28
click_in "$fmt" 200 28
import -window "$fmt" "$shots/report2-format-dialog-e2e.png"
click_in "$fmt" 203 246
wait_id_gone "$fmt"
expect_focus_back "$des"
key ctrl+s
end=$(deadline 30)
while before "$end" && ! has_number_format; do sleep 0.1; done
has_number_format || fail "the saved list does not hold the number format chosen for the title"
say "ok: the title's display format chosen from its context menu is saved"

# File ▸ 页面设置: landscape with Alt+L, Enter is 确认.
open_menu alt+f
key p
pg=$(wait_dialog '页面设置' "$des")
expect_focus_back "$pg"
key alt+l
sleep 0.2
import -window "$pg" "$shots/report2-page-options-e2e.png"
key Return
wait_id_gone "$pg"
expect_focus_back "$des"

# Tools ▸ 选项 shows the designer options; Esc leaves them.
open_menu alt+t
key o
opt=$(wait_dialog '选项' "$des")
expect_focus_back "$opt"
import -window "$opt" "$shots/report2-designer-options-e2e.png"
key Escape
wait_id_gone "$opt"
expect_focus_back "$des"
key ctrl+s
sleep 1
key alt+f x # saved, so nothing is asked
wait_program_end 20

# Built over the loans and printed: the pages lie on their side.
open_report2_preview
win=$E2E_R2PREVIEW
pdf="$E2E_SCRATCH/landscape.pdf"
print_report2_pdf "$win" "$pdf"
size=$(pdfinfo "$pdf" | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\).*/\1 \2/p')
read -r w h <<<"$size"
awk -v w="$w" -v h="$h" 'BEGIN { exit !(w > h) }' || fail "the printed page is $w x $h, not landscape"
say "ok: the page set to landscape in the designer prints landscape ($w x $h)"
expect_focus_back "$win"
key Escape
wait_program_end 20
done_story
