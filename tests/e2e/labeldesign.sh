#!/usr/bin/env bash
# The label window's template in the report designer (打印条码书标 ▸ 报表设计
# on PrintBar.rmf): labels A0098 and A0099 made and printed on the PDF
# printer, the barcode's bottom-right handle dragged 20 pixels up with the
# mouse, the template saved with Ctrl+S and the designer closed
# from its menu; printed again, the code under the bars stands 20 pixels
# (15 points) higher and a barcode scanner still reads both labels.
source "$(dirname "$0")/lib.sh"

open_label_window
win=$E2E_LABELS
make_labels_a0098_a0099

# 打印 (two on from 生成) on the PDF printer, then the labels scanned: both
# codes read, and bars: the scanner's quality, which counts the scan lines
# that read the code A0098, the height of its bars.
print_code_y() {
  print_labels
  pdftoppm -r 300 -f 1 -l 1 -png "$E2E_LABELS_PDF" "$E2E_SCRATCH/labels$1"
  scan=$(zbarimg -q "$E2E_SCRATCH/labels$1"*.png 2>/dev/null || true)
  for code in A0098 A0099; do
    expect_eq "scanned $code ($1 the design)" "$(grep -c "^CODE-39:$code\$" <<<"$scan")" 1
  done
  bars=$(zbarimg --xml -q "$E2E_SCRATCH/labels$1"*.png 2>/dev/null | grep 'A0098' | sed "s/.*quality='\([0-9]*\)'.*/\1/")
}
key Tab Tab
print_code_y before
before_y=$code_y
before_bars=$bars
[ -n "$before_y" ] || fail "the code A0098 is not on the printed labels"
expect_focus_back "$win"

open_label_designer
des=$E2E_LABEL_DESIGNER
# The page's top-left corner lies 24 pixels right and 174 down in the
# window (ruler, menu, toolbars, object tools, tabs); the barcode stands
# at 67..200 x 60..130 on it (its bars set its width). A click inside
# selects it; its bottom-right handle is then dragged 20 pixels up.
xdotool mousemove --window "$des" 164 269 click 1
sleep 0.3
# Resting on the handle first: the pointer's shape over it decides that
# the press takes the handle rather than the object.
xdotool mousemove --window "$des" 223 303
sleep 0.2
xdotool mousemove --window "$des" 224 304
sleep 0.2
xdotool mousedown 1
for step in 5 10 15 20; do
  sleep 0.1
  xdotool mousemove --window "$des" 224 $((304 - step))
done
sleep 0.1
xdotool mouseup 1
sleep 0.3
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-label-designer.png" && say "screen: $E2E_SCREENS/e2e-label-designer.png"
save_and_leave_designer "$des" "$win"

# Back on 报表设计: 打印 is the button before it.
key shift+Tab
print_code_y after
after_y=$code_y
after_bars=$bars
[ -n "$after_y" ] || fail "the code A0098 is not on the labels printed after the design"
say "the code's top: $before_y pt before, $after_y pt after"
# 20 pixels are 15 points.
moved=$(awk "BEGIN{d = $before_y - $after_y - 15; print (d < 0.3 && d > -0.3) ? \"yes\" : \"no\"}")
expect_eq "the code under the bars moved up by 20 pixels (15 points)" "$moved" "yes"
# The top of the barcode stayed where it was: its bars are shorter by
# those 20 pixels (of about 56), not moved.
say "scan lines through the bars: $before_bars before, $after_bars after"
shorter=$(awk "BEGIN{r = $after_bars / $before_bars; print (r > 0.55 && r < 0.72) ? \"yes\" : \"no\"}")
expect_eq "the bars are shorter by about 20 of their 56 pixels" "$shorter" "yes"

close_label_window
done_story
