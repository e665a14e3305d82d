#!/usr/bin/env bash
# The book list's template in the report designer (uMDIBaseData's 打印 ▸
# 报表设计 on 图书编目): the list title dragged 80 pixels right with the
# mouse, two pixels more with Ctrl+Right, one taken back with Ctrl+Z and
# given again with Ctrl+Y, saved with Ctrl+S and the designer closed from
# its menu; the list printed on the PDF printer before and after shows the
# title 82 pixels (61.5 points) further right.
source "$(dirname "$0")/lib.sh"

open_book_catalogue_as_admin

# The list's 打印 ▸ 报表打印 on the PDF printer (the last one), which asks
# for its file; sets title_x to the left edge of the title's text on the
# page, in points (in this shell: the file question is counted).
pdf="$E2E_SCRATCH/booklist.pdf"
print_title_x() {
  print_list_report_to_pdf "$pdf"
  title_x=$(pdftotext -bbox "$pdf" - | grep '<word .*>图书清单</word>' | head -n 1 | sed 's/.*xMin="\([0-9.]*\)".*/\1/')
}

print_title_x
before_x=$title_x
[ -n "$before_x" ] || fail "the list's title is not on the printed page"
expect_focus_back "$E2E_MAIN"

open_book_list_designer
# The title memo stands at 48..78 on the page, whose top is under the
# menu, the three rows of toolbars, the object tools, the page tabs and the
# ruler (174 pixels down the window), and whose left edge is right of the
# other ruler (24 pixels).
xdotool mousemove --window "$des" 424 237 mousedown 1
for x in 444 464 484 504; do
  sleep 0.1
  xdotool mousemove --window "$des" "$x" 237
done
sleep 0.1
xdotool mouseup 1
sleep 0.3
key ctrl+Right ctrl+Right
key ctrl+z
key ctrl+y
sleep 0.3
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-report-designer.png" && say "screen: $E2E_SCREENS/e2e-report-designer.png"
save_and_leave_designer "$des" "$E2E_MAIN"

print_title_x
after_x=$title_x
[ -n "$after_x" ] || fail "the list's title is not on the page printed after the design"
say "the title's left edge: $before_x pt before, $after_x pt after"
# 82 pixels are 61.5 points; the printer's own rounding of positions may
# take a few hundredths off.
moved=$(awk "BEGIN{d = $after_x - $before_x - 61.5; print (d < 0.3 && d > -0.3) ? \"yes\" : \"no\"}")
expect_eq "the title moved right by 82 pixels (61.5 points)" "$moved" "yes"
done_story
