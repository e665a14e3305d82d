#!/usr/bin/env bash
# The book list's template in the report designer (图书编目's 打印 ▸ 报表设计):
# a double click on its data band opens "Band 数据源", where the keyboard
# alone chooses 虚拟数据集 (the record count opens with it), goes on to the
# count and types 3; Enter takes it, and the template is saved. The list
# printed on the PDF printer before counts the library's books; after, its
# total line counts the three records of the virtual data set.
source "$(dirname "$0")/lib.sh"

open_book_catalogue_as_admin

# The list's 打印 ▸ 报表打印 on the PDF printer; sets counted to the number
# in the total line "共 N 条".
pdf="$E2E_SCRATCH/booklist.pdf"
print_counted() {
  print_list_report_to_pdf "$pdf"
  counted=$(pdftotext -layout "$pdf" - | tr -d '\f' | grep -o '共 *[0-9]\+ *条' | head -n 1 | tr -dc '0-9')
}

print_counted
before=$counted
[ -n "$before" ] || fail "no total line on the list printed before"
[ "$before" != 3 ] || fail "the library already holds three books: the story would prove nothing"
expect_focus_back "$E2E_MAIN"

open_book_list_designer
# The data band stands at 140..162 on the page (whose top is 174 pixels
# down the window and whose left edge 24 pixels in); its first 50 pixels
# hold no text, being the page's left margin.
xdotool mousemove --window "$des" 50 325 click --repeat 2 --delay 80 1
dlg=$(wait_dialog 'Band 数据源' "$des")
expect_focus_back "$dlg"
key Home Down # [无], then 虚拟数据集
key Tab       # on to the record count
type_text 3
mkdir -p "$E2E_SCREENS"
import -window "$dlg" "$E2E_SCREENS/e2e-band-source.png" && say "screen: $E2E_SCREENS/e2e-band-source.png"
key Return
wait_id_gone "$dlg"
expect_focus_back "$des"
save_and_leave_designer "$des" "$E2E_MAIN"

print_counted
say "the total line: $before before, $counted after"
expect_eq "the list counts the virtual data set's records" "$counted" "3"
done_story
