#!/usr/bin/env bash
# A sub-report placed and cut in the report designer (图书编目's 打印 ▸
# 报表设计 on the book list): the sub-report tool of the object bar and a
# drag on the page give the sub-report and a second page tab; Ctrl+X cuts
# it and its tab goes with it; the template saved with Ctrl+S, the designer
# closed, opened again on the saved file with one tab, and the list printed
# on the PDF printer has as many pages as before.
source "$(dirname "$0")/lib.sh"

open_book_catalogue_as_admin

pdf="$E2E_SCRATCH/booklist.pdf"
print_list_report_pages "$pdf"
pages_before=$E2E_PAGES
expect_focus_back "$E2E_MAIN"

open_book_list_designer
expect_eq "one tab before the sub-report" "$(designer_second_tab_colours)" 1
place_subreport_below_the_bands

key ctrl+x
sleep 0.5
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-subreport-cut.png" && say "screen: $E2E_SCREENS/e2e-subreport-cut.png"
expect_eq "one tab after the sub-report is cut" "$(designer_second_tab_colours)" 1
saved_template_prints_as_before "$pdf" "$pages_before"
done_story
