#!/usr/bin/env bash
# uPrintBar, the label window (打印条码书标), from the keyboard: a range whose
# ends differ in length is refused with its message; then barcode labels
# A0098 to A0102, each twice, are made, previewed (a picture of the label
# page for a person to look at) and printed on the built-in PDF printer,
# whose file pdftotext and a barcode scanner read back. Ctrl+Tab,
# Ctrl+Shift+Tab and Alt+B turn the pages; on 补打 the codes of two books,
# typed after a prefix with a blank and in small letters, print as the books'
# codes, and a code no book has is named and left in its box.
source "$(dirname "$0")/lib.sh"

open_label_window
win=$E2E_LABELS
# 前缀, 号码从, 到; 重复个数 stepped up to 2 with the arrow; past the two
# radio buttons (条形码 stays selected) onto 生成.
type_text 'A'
key Tab
type_text '5'
key Tab
type_text '10'
key Tab Up Tab Tab Tab space
answer_box '信息' '起始号码和终止号码长度必须相等！'
expect_focus_back "$win"

# Back to 号码从 and a range of equal lengths.
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a
type_text '0098'
key Tab ctrl+a
type_text '0102'
key Tab Tab Tab Tab space
no_box_within 1

# 预览: the label page on the screen.
key Tab space
preview=$(wait_window '预览 - 条码标签')
expect_focus_back "$preview"
sleep 1
mkdir -p "$E2E_SCREENS"
import -window "$preview" "$E2E_SCREENS/e2e-label-preview.png" && say "screen: $E2E_SCREENS/e2e-label-preview.png"
key Escape
wait_id_gone "$preview"
expect_focus_back "$win"

# 打印 on the PDF printer, the last in the printer list; Enter is OK. The
# PDF printer asks where to write the file, as a person saves one.
pdf="$E2E_SCRATCH/labels.pdf"
key Tab space
print_dialog_to_pdf "$win" "$pdf"
text=$(pdftotext -layout "$pdf" -)
case "$text" in
*端到端测试图书馆*) say "ok: the labels carry the library's name" ;;
*) fail "the PDF does not show the library's name: $text" ;;
esac
# The scanner reports each code once; the text under the bars shows the
# repeats.
pdftoppm -r 300 -f 1 -l 1 -png "$pdf" "$E2E_SCRATCH/labels"
scan=$(zbarimg -q "$E2E_SCRATCH"/labels*.png 2>/dev/null || true)
for code in A0098 A0099 A0100 A0101 A0102; do
  expect_eq "scanned $code" "$(grep -c "^CODE-39:$code\$" <<<"$scan")" 1
  expect_eq "labels printed of $code" "$(grep -o "$code" <<<"$text" | wc -l)" 2
done

# 补打 by Ctrl+Tab, back by Ctrl+Shift+Tab, and 补打 again by its letter: the
# keyboard lands in its prefix box; past the two radio buttons (条形码 stays
# selected) to the code box, where each Enter collects the label of a book.
# A code that no book has is named and stays in the box, to be typed over.
# 打印 then prints just the two books' labels.
rm -f "$pdf"
key ctrl+Tab
key ctrl+shift+Tab
key alt+b
type_text 'b '
key Tab Tab Tab
type_text '001'
key Return
type_text '999'
key Return
answer_box '信息' '编号“b999”不属于任何图书或期刊！'
expect_focus_back "$win"
key ctrl+a
type_text '002'
key Return
no_box_within 1
# On past the list (Tab leaves it) and 预览 to 打印; 生成 is off on this page.
key Tab Tab Tab space
print_dialog_to_pdf "$win" "$pdf"
text=$(pdftotext -layout "$pdf" -)
for code in B001 B002; do expect_eq "labels printed of $code" "$(grep -o "$code" <<<"$text" | wc -l)" 1; done
expect_eq "labels of the first run left in the reprint" "$(grep -c A0098 <<<"$text" || true)" 0
expect_eq "label of the code no book has" "$(grep -c 999 <<<"$text" || true)" 0
pdftoppm -r 300 -f 1 -l 1 -png "$pdf" "$E2E_SCRATCH/reprint"
scan=$(zbarimg -q "$E2E_SCRATCH"/reprint*.png 2>/dev/null || true)
for code in B001 B002; do expect_eq "scanned $code" "$(grep -c "^CODE-39:$code\$" <<<"$scan")" 1; done

close_label_window
done_story
