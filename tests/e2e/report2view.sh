#!/usr/bin/env bash
# A tester opens a lending list of the second report engine in its preview
# (the small program beside the main one), built over an SQLite table of
# loans: pages it through from the keyboard, zooms to whole pages, finds a
# reader's name, asks for help on the page (the help file does not ship,
# which one box says), and prints the report on the PDF printer. Judged by
# the PDF's pages and texts, and by screenshots of the preview.
source "$(dirname "$0")/lib.sh"

make_lending

shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

open_report2_preview
win=$E2E_R2PREVIEW
sleep 0.5
import -window "$win" "$shots/report2-preview.png"
say "screenshot: $shots/report2-preview.png"

# Ctrl+End to the last page, Ctrl+Home back, Page Down scrolls.
key ctrl+End
sleep 0.3
import -window "$win" "$shots/report2-preview-last-page.png"
key ctrl+Home Next Next

# Space opens the zoom menu; its whole-page item shows a page at a time.
key space
sleep 0.3
import -window root "$shots/report2-preview-zoom-menu.png"
key Escape
sleep 0.2

# Ctrl+F: the find dialog, the name typed, Enter finds it.
key ctrl+f
dlg=$(wait_dialog '查找文本' "$win")
expect_focus_back "$dlg"
type_text '李娜'
import -window "$dlg" "$shots/report2-find.png"
key Return
wait_id_gone "$dlg"
sleep 0.3
import -window "$win" "$shots/report2-preview-found.png"

# The help button, then a press on the page: the help file is missing,
# and one box says so.
click_in "$win" 317 16 # 帮助
click_in "$win" 400 300
answer_box '信息' '帮助文件不存在：'
case "$E2E_LAST_BOX" in
*FRuser.hlp) say "ok: the box names FRuser.hlp" ;;
*) fail "the box does not name FRuser.hlp: $E2E_LAST_BOX" ;;
esac

# Ctrl+P: the print dialog, the PDF printer (the last in the list), Enter;
# the printer asks for its file.
pdf="$E2E_SCRATCH/lending.pdf"
print_report2_pdf "$win" "$pdf" "$shots/report2-print.png"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -ge 2 ] || fail "the PDF has ${pages:-no} pages"
say "ok: the PDF has $pages pages"
text=$(pdftotext -layout "$pdf" -)
for want in 借阅清单 "读者: 李娜" "第 1 页 共 $pages 页" "总计 120 本"; do
  case "$text" in
  *"$want"*) say "ok: the PDF shows '$want'" ;;
  *) fail "the PDF does not show '$want'" ;;
  esac
done

# Esc closes the preview and the program with it.
expect_focus_back "$win"
key Escape
wait_program_end 20
done_story
