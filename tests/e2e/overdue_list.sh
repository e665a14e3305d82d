#!/usr/bin/env bash
# The overdue list from the keyboard alone (图书报表 ▸ 逾期列表): it takes
# the keyboard as soon as it shows, on the generated large library as well
# (E2E_LARGE_LIBRARY, see lib.sh: some 50,000 open loans past due, counted
# without reading them all first); narrowed to the department 中文系 it
# holds B005, lent to 李四 and due ten days ago, and prints it with its 10
# days overdue and the fine of 5.00 at 0.5 a day.
source "$(dirname "$0")/lib.sh"

start_program
login Admin ''

key alt Right Right Down Down Down Return # 图书报表 ▸ 逾期列表
id=$(wait_window '逾期查询')
expect_focus_back "$id"
shot="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}/e2e-overdue-list.png"
mkdir -p "$(dirname "$shot")" && import -window "$id" "$shot" 2>/dev/null || true

# Waits until the program has done with what it was given: its processor
# time stands still for a third of a second. On the large library the
# window reads the rest of its long list after it shows; keys pressed
# meanwhile wait their turn, but a character typed through a key bound for
# that one press (type_text) would be read after the binding is gone.
wait_idle() {
  local end last now still=0
  end=$(deadline 30)
  last=$(awk '{print $14 + $15}' "/proc/$E2E_PID/stat")
  while before "$end"; do
    sleep 0.1
    now=$(awk '{print $14 + $15}' "/proc/$E2E_PID/stat")
    if [ "$now" = "$last" ]; then
      still=$((still + 1))
      [ "$still" -ge 3 ] && return 0
    else
      still=0
    fi
    last=$now
  done
  fail "the program was still busy after 30s"
}

# The keyboard starts in the date box; Tab passes 今日超期 and 今日到期 to
# the department box, where the department is typed; Shift+Tab twice goes
# back to the chosen button (今日超期), and Space on it runs the list for
# the department.
key Tab Tab Tab
wait_idle
type_text '中文系'
key shift+Tab shift+Tab space
wait_idle

pdf="$E2E_SCRATCH/overdue.pdf"
open_menu alt+p
key Down Return # 打印报表: straight to the printer, the PDF one here
answer_file_dialog '打印到文件' "$pdf"
end=$(deadline 60)
while before "$end" && ! pdfinfo "$pdf" >/dev/null 2>&1; do sleep 0.2; done
pdfinfo "$pdf" >/dev/null 2>&1 || fail "no whole PDF written at $pdf"
# The list is wider than the sheet: its right-hand columns, the days and
# the fine among them, follow on a page of their own.
text=$(pdftotext -layout "$pdf" -)
grep -q 'B005' <<<"$text" || fail "B005 is not on the printed list: $text"
[ "$(grep -c 'B0[0-9][0-9]' <<<"$text")" = 1 ] || fail "the printed list holds more than 中文系's loan: $text"
line=$(grep -A1 '逾期天数' <<<"$text" | tail -n 1)
grep -Eq '^ *0 +10 +￥5\.00 ' <<<"$line" || fail "B005's row does not show 10 days overdue and ￥5.00: '$line'"
say "printed: $line"
expect_focus_back "$id"
key Escape
wait_id_gone "$id"
expect_focus_back "$E2E_MAIN"
# The list shows the day's count; the loan itself is still open with
# nothing stored for it.
expect_db "select State, ExceedDay = 0, ExceedFund = 0 from Borrowinfo where Code = 'B005'" "未还|1|1"
done_story
