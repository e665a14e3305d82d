#!/usr/bin/env bash
# A bar code placed from the designer's object bar (打印条码书标 ▸ 报表设计
# on PrintBar.rmf): the template's own bar code deleted, a new one drawn
# with the bar code button of the object bar, bound to the book code
# ([Barcode]) in its editor without a check digit, the template saved with
# Ctrl+S; labels A0098 and A0099 printed on the PDF printer carry bars a
# scanner reads as the very numbers printed under them.
source "$(dirname "$0")/lib.sh"

open_label_window
win=$E2E_LABELS
make_labels_a0098_a0099

# 打印 (two on from 生成) on the PDF printer.
key Tab Tab
print_labels
before_y=$code_y
[ -n "$before_y" ] || fail "the code A0098 is not on the labels printed before the design"
expect_focus_back "$win"

open_label_designer
des=$E2E_LABEL_DESIGNER
mkdir -p "$E2E_SCREENS"
# The page's top-left corner lies PAGE_X right and PAGE_Y down in the
# window (the vertical ruler; the menu, the four toolbar rows, the tabs and
# the horizontal ruler). The template's bar code stands at 67..200 x
# 60..130 on the page: a click selects it and Delete takes it away.
PAGE_X=24
PAGE_Y=170
BARCODE_X=263
BARCODE_Y=109
xdotool mousemove --window "$des" $((PAGE_X + 140)) $((PAGE_Y + 95)) click 1
sleep 0.3
key Delete
sleep 0.3
# The bar code's button closes the object bar: the arrow and eight object
# tools (the first 26 pixels wide after the bar's handle and a separator),
# then the registered add-ins, the bar code first.
xdotool mousemove --window "$des" "$BARCODE_X" "$BARCODE_Y" click 1
sleep 0.3
# Drawn where the old one stood, inside the first label of the data band,
# 40 pixels high where the old one was 70: the code under its bars comes
# out 30 pixels (22.5 points) higher than before.
xdotool mousemove --window "$des" $((PAGE_X + 67)) $((PAGE_Y + 60)) mousedown 1
for step in 1 2 3 4; do
  sleep 0.1
  xdotool mousemove --window "$des" $((PAGE_X + 67 + step * 33)) $((PAGE_Y + 60 + step * 10))
done
sleep 0.1
xdotool mouseup 1
sleep 0.5
import -window "$des" "$E2E_SCREENS/e2e-label-barcode-placed.png" && say "screen: $E2E_SCREENS/e2e-label-barcode-placed.png"
# Its editor: Enter on the one selected object. The code is the label's
# book code; Tab to the type (Code 39 already), Tab to 校验和, off.
key Return
ed=$(wait_dialog '条码编辑器' "$des")
expect_focus_back "$ed"
key ctrl+a
type_text '[Barcode]'
key Tab Tab Tab space
key Return
wait_id_gone "$ed"
expect_focus_back "$des"
save_and_leave_designer "$des" "$win"

# 打印, the button before 报表设计, again.
key shift+Tab
print_labels
[ -n "$code_y" ] || fail "the code A0098 is not on the labels printed after the design"
say "the code's top: $before_y pt before, $code_y pt after"
higher=$(awk "BEGIN{d = $before_y - $code_y; print (d > 15 && d < 30) ? \"yes\" : \"no\"}")
expect_eq "the new bar code's text stands higher, under its shorter bars" "$higher" "yes"
pdftoppm -r 300 -f 1 -l 1 -png "$E2E_LABELS_PDF" "$E2E_SCRATCH/labels"
scan=$(zbarimg -q "$E2E_SCRATCH/labels"*.png 2>/dev/null || true)
words=$(pdftotext "$E2E_LABELS_PDF" - | tr -s ' \n' '\n\n')
say "scanned: $(tr '\n' ' ' <<<"$scan")"
for code in A0098 A0099; do
  expect_eq "bars of $code read" "$(grep -c "^CODE-39:$code\$" <<<"$scan")" 1
  expect_eq "$code printed under its bars" "$(grep -c "^$code\$" <<<"$words")" 1
done
# Every code read is a number printed on the labels.
while IFS= read -r line; do
  [ -n "$line" ] || continue
  code=${line#*:}
  expect_eq "the scanned $code is printed" "$(grep -c "^$code\$" <<<"$words")" 1
done <<<"$scan"

close_label_window
done_story
