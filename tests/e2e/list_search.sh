#!/usr/bin/env bash
# The book list (图书编目) opened by its command key searched from the
# keyboard: the search box has the keyboard, "B00" and Enter list the books
# whose code holds B00, and the list's 导出Excel (Alt+P, the last item)
# writes the workbook the person names. Judged by that workbook, read with
# openpyxl, against the database: every book the search finds and no
# other. A book without "B00" anywhere is catalogued first, so that the
# search has one to leave out. The list opens as large as the main
# window's work area; its picture is kept.
source "$(dirname "$0")/lib.sh"

sql "INSERT INTO Bookinfo (Code, Name, BookPrice, IsOut, Times) VALUES ('X900', '离散数学', 30, '', 0)"
book="$E2E_SCRATCH/found.xlsx"

start_program
login Admin ''

key ctrl+F2
sleep 1
type_text B00
key Return
sleep 1
if [ -n "${E2E_SCREENS:-}" ]; then
  mkdir -p "$E2E_SCREENS"
  import -window root "$E2E_SCREENS/book-list-searched.png" 2>/dev/null || true
fi
open_menu alt+p
key Up Return # 导出Excel, the last item
# The save dialog under the toolkit's own title.
dlg=$(wait_dialog '(另存为|Save As)')
next_box_line
expect_focus_back "$dlg"
key ctrl+a
type_text "$book"
key Return
wait_id_gone "$dlg"
# The workbook is renamed into place whole, so once it is there it is all there.
end=$(deadline 60)
while before "$end" && [ ! -s "$book" ]; do sleep 0.2; done
[ -s "$book" ] || fail "no workbook at $book"

# What the search finds: a code or a name holding B00, a call number
# B00, input codes beginning with it.
want=$(sql "SELECT Code FROM Bookinfo WHERE Code LIKE '%B00%' OR Name LIKE '%B00%' OR Scode = 'B00'
  OR Py LIKE 'B00%' OR Wb LIKE 'B00%' OR Wbh LIKE 'B00%' ORDER BY Code")
title=$(sql "SELECT ColumnsName FROM TableStructure WHERE TableCode = 'Bookinfo' AND ColumnsCode = 'Code'")
# Debian's openpyxl, whatever python3 comes first on the PATH.
got=$(/usr/bin/python3 - "$book" "$title" <<'PY'
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1], read_only=True).active
rows = ws.iter_rows(values_only=True)
head = list(next(rows))
col = head.index(sys.argv[2])
print("\n".join(sorted(str(r[col]) for r in rows if r[col] is not None)))
PY
)
[ -n "$want" ] || fail "the library holds no book with B00"
case "$got" in *X900*) fail "the search kept X900" ;; esac
expect_eq "books found by B00" "$(echo "$got" | wc -l)" "$(echo "$want" | wc -l)"
[ "$got" = "$want" ] || fail "the workbook's books differ from those holding B00"
say "ok: the workbook holds the $(echo "$got" | wc -l) books holding B00"
key Escape
expect_focus_back "$E2E_MAIN"
done_story
