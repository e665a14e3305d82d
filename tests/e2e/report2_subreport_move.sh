#!/usr/bin/env bash
# A sub-report moved by Copy, Delete and Paste in the second engine's
# designer (its preview program's --design, over the loans). The list
# (data/lending-subreport.frf) prints its loans through a sub-report: on
# the first page a title band 0..40 holding the title and, at 40,26, the
# sub-report LoanRows, 600 x 12; on the second page, which it shows, a data
# band over the loans with "第" and the record's number and "笔", and the
# title. Printed on the PDF printer from the designer's preview (Ctrl+P) it
# lists each of the 120 loans once. The sub-report is clicked, copied with
# Ctrl+C and deleted with Delete: saved, the file no longer holds its page,
# and printed, the list holds no loan. Ctrl+V brings it back at the page's
# top-left with a page of its own: saved and printed, each loan prints
# once again.
source "$(dirname "$0")/lib.sh"

make_lending
cp "$(dirname "$0")/data/lending-subreport.frf" "$E2E_SCRATCH/lending.frf"
frf="$E2E_SCRATCH/lending.frf"
shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

# Whether the saved report holds the text $1, in the file's own GBK.
saved_has() { LC_ALL=C grep -qaF "$(printf '%s' "$1" | iconv -f UTF-8 -t GBK)" "$frf"; }
# Waits up to 30 seconds for the saved file to hold $1 ("no" $2: not to).
wait_saved() {
  local end
  end=$(deadline 30)
  while before "$end"; do
    if [ "${2:-yes}" = yes ]; then saved_has "$1" && return 0; else saved_has "$1" || return 0; fi
    sleep 0.1
  done
  return 1
}

# The loans of the PDF $1 printed other than $2 times, as "number x times".
loans_not_printed() {
  local want=$2 counts n
  counts=$(pdftotext "$1" - | grep -o '第[0-9]*笔' | sort | uniq -c)
  for n in $(seq 1 120); do
    local seen
    seen=$(awk -v k="第${n}笔" '$2 == k {print $1}' <<<"$counts")
    [ "${seen:-0}" = "$want" ] || echo "$n x ${seen:-0}"
  done
}

# Ctrl+P in the designer: its preview over the loans, printed into $1 and
# closed with Escape; the keyboard goes back to the designer.
print_from_designer() {
  local win
  expect_focus_back "$des"
  key ctrl+p
  win=$(wait_window '预览' 60)
  expect_focus_back "$win"
  print_report2_pdf "$win" "$1"
  expect_focus_back "$win"
  key Escape
  wait_id_gone "$win"
  expect_focus_back "$des"
}

open_report2_designer lending.db Lending
des=$E2E_R2DESIGNER

pdf="$E2E_SCRATCH/loans.pdf"
print_from_designer "$pdf"
wrong=$(loans_not_printed "$pdf" 1 | head -5)
[ -z "$wrong" ] || fail "before the move the loans do not print once each: $(echo $wrong)"
say "ok: each of the 120 loans printed once through the sub-report"

# The page's corner stands 69 pixels right of the window's edge and 130
# down, beside the fields pane; the sub-report's strip at 40..640 x 26..38
# on it, below the title's text.
click_in "$des" $((69 + 250)) $((130 + 32))
key ctrl+c Delete ctrl+s
wait_saved 'LoanRows' no || fail "the deleted sub-report is still in the saved file"
wait_saved '第[LINE#]笔' no || fail "the deleted sub-report's page is still in the saved file"
say "ok: Delete took the sub-report and its page"
print_from_designer "$pdf"
wrong=$(loans_not_printed "$pdf" 0 | head -5)
[ -z "$wrong" ] || fail "the deleted sub-report's loans still print: $(echo $wrong)"
say "ok: with the sub-report deleted no loan prints"

key ctrl+v ctrl+s
wait_saved 'LoanRows' || fail "the pasted sub-report is not in the saved file"
wait_saved '第[LINE#]笔' || fail "the pasted sub-report's page is not in the saved file"
import -window "$des" "$shots/e2e-report2-subreport-pasted.png" && say "screen: $shots/e2e-report2-subreport-pasted.png"
print_from_designer "$pdf"
wrong=$(loans_not_printed "$pdf" 1 | head -5)
[ -z "$wrong" ] || fail "after the paste the loans do not print once each: $(echo $wrong)"
say "ok: each loan printed once through the pasted sub-report"

key alt+f x # saved, so nothing is asked
wait_program_end 20
done_story
