#!/usr/bin/env bash
# A sub-report pasted beside itself in the second engine's designer (its
# preview program's --design, over the loans) prints each of its rows with
# the row's child row. The list (data/lending-subreport-child.frf) prints
# its loans through the sub-report LoanRows (on the first page, at 40,26 on
# the title band): on the page it shows, a data band over the loans with
# "第" and the record's number and "笔", and the band's child band with
# "附注" below each loan. The sub-report is clicked, copied with Ctrl+C and
# pasted with Ctrl+V: the paste, on the title band at the page's top-left,
# shows a copy of that page whose bands the paste renamed. Saved and
# printed on the PDF printer from the designer's preview (Ctrl+P), each
# loan prints twice, and there are as many "附注" rows as loans.
source "$(dirname "$0")/lib.sh"

make_lending
cp "$(dirname "$0")/data/lending-subreport-child.frf" "$E2E_SCRATCH/lending.frf"
frf="$E2E_SCRATCH/lending.frf"
shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

# How often the saved report holds the text 附注, in the file's own GBK:
# once per page that prints it.
saved_notes() { LC_ALL=C grep -aoF "$(printf '附注' | iconv -f UTF-8 -t GBK)" "$frf" | wc -l; }
wait_saved_notes() {
  local end
  end=$(deadline 30)
  while before "$end"; do
    [ "$(saved_notes)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# What is wrong with the rows of the PDF $1, or nothing: each loan printed
# $2 times and as many "附注" rows as loans. Sub-reports on one band print
# side by side, their rows a little apart, so the lines of the text mix
# the rows of both.
rows_wrong() {
  pdftotext "$1" "$1.txt"
  awk -v want="$2" '
    { line = $0
      while (match(line, /第[0-9]+笔|附注/)) {
        t = substr(line, RSTART, RLENGTH); line = substr(line, RSTART + RLENGTH)
        if (t == "附注") notes++; else { loans++; n[t]++ }
      } }
    END { if (notes != loans) print loans + 0 " loans printed with " notes + 0 " 附注 rows"
          for (i = 1; i <= 120; i++) if (n["第" i "笔"] != want) { print "第" i "笔 printed " n["第" i "笔"] + 0 " times"; break } }' "$1.txt"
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
wrong=$(rows_wrong "$pdf" 1)
[ -z "$wrong" ] || fail "before the paste: $wrong"
say "ok: each of the 120 loans printed once with its 附注 row"

# The page's corner stands 69 pixels right of the window's edge and 130
# down, beside the fields pane; the sub-report's strip at 40..640 x 26..38
# on it, below the title's text.
click_in "$des" $((69 + 250)) $((130 + 32))
key ctrl+c ctrl+v ctrl+s
wait_saved_notes 2 || fail "the saved file does not hold the pasted sub-report's page"
say "ok: the pasted sub-report's page is saved"
import -window "$des" "$shots/e2e-report2-subreport-child-pasted.png" && say "screen: $shots/e2e-report2-subreport-child-pasted.png"
print_from_designer "$pdf"
wrong=$(rows_wrong "$pdf" 2)
[ -z "$wrong" ] || fail "after the paste: $wrong"
say "ok: each loan printed twice, with as many 附注 rows as loans"

key alt+f x # saved, so nothing is asked
wait_program_end 20
done_story
