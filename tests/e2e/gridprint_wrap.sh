#!/usr/bin/env bash
# A list whose book has a long Chinese title, printed from the grid print
# component's preview: 打印, Enter on the print dialog (the PDF printer, all
# pages) and the file named in the printer's question. Every character of
# the title is in the PDF, on lines inside the title's cell, and the next
# book's row starts below them. Judged by the PDF (pdftotext -bbox).
source "$(dirname "$0")/lib.sh"

long='中文图书馆管理系统借阅清单打印测试文本需要折行显示在单元格内'
db="$E2E_SCRATCH/books.db"
sqlite3 -bail "$db" <<SQL
CREATE TABLE 图书 (索书号 TEXT, 书名 TEXT, 作者 TEXT);
INSERT INTO 图书 VALUES ('B001', '$long', '严蔚敏'), ('B002', '活着', '余华');
SQL
pdf="$E2E_SCRATCH/wrapped.pdf"

: >>"$E2E_LOG"
(cd "$E2E_SCRATCH" && QT_QPA_PLATFORM=xcb QUILLORY_LOG_DIALOGS=1 exec "$E2E_APP/gridprint" "$db" 图书 \
  --title 馆藏清单 --layout '索书号,100;书名,120;作者,100' >>"$E2E_LOG" 2>&1) &
E2E_PID=$!
say "gridprint started (pid $E2E_PID)"

preview=$(wait_window '馆藏清单 - 共 1 页')
sleep 0.5
expect_focus_back "$preview"
# The tool bar: 缩放, 100%, 整页, 页宽, 打印, ...
click_in "$preview" 211 19 # 打印
dlg=$(wait_dialog '打印...' "$preview")
next_box_line
case "$E2E_BOX_LINE" in *打印...*) ;; *) fail "print dialog expected, shown: $E2E_BOX_LINE" ;; esac
expect_focus_back "$dlg"
# Without print queues the PDF printer is the printer; all pages.
key Return
wait_id_gone "$dlg"
answer_file_dialog '打印到文件' "$pdf" "$preview"
wait_whole_pdf "$pdf"
expect_focus_back "$preview"
key Escape
wait_program_end

# The title's cell: 100 to 221 pixels right of the 15 mm left margin (57
# pixels), a pixel being 0.75 point; the words in it read top to bottom,
# left to right, less the column's caption and the next book.
words=$(pdftotext -bbox "$pdf" - | sed -n 's/.*<word xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="[0-9.]*">\(.*\)<\/word>.*/\1 \2 \3 \4/p')
cell=$(echo "$words" | awk '$1 >= (57 + 100) * 0.75 && $3 <= (57 + 221) * 0.75 && $4 != "书名"' | sort -k2,2n -k1,1n)
next_y=$(echo "$cell" | awk '$4 == "活着" { print $2 }')
[ -n "$next_y" ] || fail "the next book is not in the title's column: $cell"
title=$(echo "$cell" | awk '$4 != "活着" { printf "%s", $4 }')
expect_eq "the title in its cell" "$title" "$long"
lines=$(echo "$cell" | awk '$4 != "活着" { print $2 }' | sort -u | wc -l)
[ "$lines" -ge 2 ] || fail "the title is not wrapped: $cell"
last_y=$(echo "$cell" | awk '$4 != "活着" { print $2 }' | sort -n | tail -n 1)
awk -v a="$last_y" -v b="$next_y" 'BEGIN { exit !(b > a) }' || fail "the next row ($next_y) is not below the title ($last_y)"
done_story
