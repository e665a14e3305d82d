#!/usr/bin/env bash
# A sub-report moved by Copy, Delete and Paste in the report designer
# (图书编目's 打印 ▸ 报表设计 on the book list). The list's template is one
# whose rows print through a sub-report (data/booklist-subreport.rmf: on
# the first page a title band 20..180 holding the title and, at 60,70, the
# sub-report BookRows, 240 x 40; on the second page, which it shows, a
# data band over the list's records with each book's code and title).
# Printed on the PDF printer it lists every book of the library. In the
# designer the sub-report is clicked, copied with Ctrl+C and deleted with
# Delete, and its page's tab goes with it; Ctrl+V with the pointer where it
# stood brings it back with its tab. Saved, and the list printed again, it
# still lists every book.
source "$(dirname "$0")/lib.sh"

cp "$(dirname "$0")/data/booklist-subreport.rmf" "$E2E_APP/report/BookData.rmf"
# The fixture library's books, as its database holds them.
books=(数据结构 红楼梦 史记 围城 平凡的世界)

# The titles of books missing from the printed list $1, one per line.
books_missing_from() {
  local text book
  text=$(pdftotext "$1" - | tr -d ' \f')
  for book in "${books[@]}"; do
    grep -qF "$book" <<<"$text" || echo "$book"
  done
}

open_book_catalogue_as_admin

pdf="$E2E_SCRATCH/booklist.pdf"
print_list_report_to_pdf "$pdf"
missing=$(books_missing_from "$pdf")
[ -z "$missing" ] || fail "the list printed through the sub-report misses: $missing"
say "ok: every book printed through the sub-report"
expect_focus_back "$E2E_MAIN"

open_book_list_designer
wait_tabs 2
# The page's corner stands 24 pixels right and 174 down in the window; the
# sub-report's corner at 60,70 on the page.
xdotool mousemove --window "$des" $((24 + 70)) $((174 + 80)) click 1
key ctrl+c
key Delete
wait_tabs 1
say "ok: the deleted sub-report's tab went"
key ctrl+v
wait_tabs 2
say "ok: the pasted sub-report shows a page"
mkdir -p "$E2E_SCREENS"
import -window "$des" "$E2E_SCREENS/e2e-subreport-pasted.png" && say "screen: $E2E_SCREENS/e2e-subreport-pasted.png"
save_and_leave_designer "$des" "$E2E_MAIN"

print_list_report_to_pdf "$pdf"
missing=$(books_missing_from "$pdf")
[ -z "$missing" ] || fail "after the move the list misses: $(echo $missing)"
say "ok: every book printed through the moved sub-report"
done_story
