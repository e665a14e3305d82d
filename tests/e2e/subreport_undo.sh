#!/usr/bin/env bash
# A sub-report placed and taken back in the report designer (图书编目's
# 打印 ▸ 报表设计 on the book list): the sub-report tool of the object bar
# and a drag on the page give the sub-report and a second page tab at
# once; the Undo button takes both back; the template saved with Ctrl+S, the
# designer closed, opened again on the saved file with one tab, and the
# list printed on the PDF printer has as many pages as before.
source "$(dirname "$0")/lib.sh"

open_book_catalogue_as_admin

pdf="$E2E_SCRATCH/booklist.pdf"
print_list_report_pages "$pdf"
pages_before=$E2E_PAGES
expect_focus_back "$E2E_MAIN"

open_book_list_designer
expect_eq "one tab before the sub-report" "$(designer_second_tab_colours)" 1
place_subreport_below_the_bands
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-subreport-placed.png" && say "screen: $E2E_SCREENS/e2e-subreport-placed.png"

# The Undo button of the standard bar (Redo stands before it), offered at
# once after the placement.
UNDO_X=247
UNDO_Y=29
xdotool mousemove --window "$des" "$UNDO_X" "$UNDO_Y" click 1
wait_tabs 1
expect_eq "one tab after the placement is undone" "$(designer_second_tab_colours)" 1
saved_template_prints_as_before "$pdf" "$pages_before"
done_story
