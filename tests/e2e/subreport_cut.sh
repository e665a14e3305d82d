#!/usr/bin/env bash
# A sub-report placed and cut in the report designer (图书编目's 打印 ▸
# 报表设计 on the book list): the sub-report tool of the object bar and a
# drag on the page give the sub-report and a second page tab; Ctrl+X cuts
# it and its tab goes with it; the template saved with Ctrl+S, the designer
# closed, opened again on the saved file with one tab, and the list printed
# on the PDF printer has as many pages as before.
source "$(dirname "$0")/lib.sh"
export XDG_CONFIG_HOME="$E2E_SCRATCH/config"

open_book_catalogue_as_admin

pdf="$E2E_SCRATCH/booklist.pdf"
print_list_report_to_pdf "$pdf"
pages_before=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ -n "$pages_before" ] || fail "no page count in the list printed before the design"
expect_focus_back "$E2E_MAIN"

# The page tabs stand in a strip above the horizontal ruler; right of the
# first tab ("页1") the strip is bare ground unless a second tab stands
# there. Prints the number of colours seen there.
TABS_X=60
TABS_Y=126
second_tab_colours() {
  import -window "$des" "$E2E_SCRATCH/designer.png"
  convert "$E2E_SCRATCH/designer.png" -crop "80x14+${TABS_X}+${TABS_Y}" +repage -format '%k' info:
}

open_book_list_designer
expect_eq "one tab before the sub-report" "$(second_tab_colours)" 1

# The sub-report tool: the fifth object tool of the object bar. A drag on
# the page, below the bands, draws the sub-report, which stays selected.
SUBREPORT_X=159
SUBREPORT_Y=109
PAGE_X=24
PAGE_Y=174
xdotool mousemove --window "$des" "$SUBREPORT_X" "$SUBREPORT_Y" click 1
sleep 0.3
xdotool mousemove --window "$des" $((PAGE_X + 200)) $((PAGE_Y + 420)) mousedown 1
for step in 1 2 3 4; do
  sleep 0.1
  xdotool mousemove --window "$des" $((PAGE_X + 200 + step * 30)) $((PAGE_Y + 420 + step * 8))
done
sleep 0.1
xdotool mouseup 1
sleep 0.5
placed=$(second_tab_colours)
[ "$placed" -gt 1 ] || fail "no second tab for the placed sub-report"
say "ok: a second tab for the sub-report ($placed colours where the ground was bare)"

key ctrl+x
sleep 0.5
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-subreport-cut.png" && say "screen: $E2E_SCREENS/e2e-subreport-cut.png"
expect_eq "one tab after the sub-report is cut" "$(second_tab_colours)" 1
save_and_leave_designer "$des" "$E2E_MAIN"

# Opened again on the saved file: still one page, one tab.
open_book_list_designer
expect_eq "one tab in the saved template" "$(second_tab_colours)" 1
key alt+f x
wait_id_gone "$des"
expect_focus_back "$E2E_MAIN"

print_list_report_to_pdf "$pdf"
pages_after=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
say "pages printed: $pages_before before, $pages_after after"
expect_eq "the list prints as many pages as before the sub-report" "$pages_after" "$pages_before"
done_story
