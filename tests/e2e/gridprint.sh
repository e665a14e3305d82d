#!/usr/bin/env bash
# The grid print component's preview, reached through the gridprint program
# beside the main one: eight books three rows a page open as three pages;
# Page Down twice, Home and End turn them, 整页 fits a whole page; 打印
# opens the print dialog, where 当前页 on the PDF printer prints the page
# shown (the third: books 7 and 8 only) into the file the person names in
# the file dialog; Esc closes the preview and the program ends. Judged by
# the PDF. Then the library's own database exports its books as text.
source "$(dirname "$0")/lib.sh"

db="$E2E_SCRATCH/books.db"
sqlite3 -bail "$db" <<'SQL'
CREATE TABLE 图书 (索书号 TEXT, 书名 TEXT, 作者 TEXT, 出版社 TEXT);
INSERT INTO 图书 VALUES
  ('B001', '数据结构', '严蔚敏', '清华大学出版社'), ('B002', '红楼梦', '曹雪芹', '人民文学出版社'),
  ('B003', '史记', '司马迁', '中华书局'), ('B004', '围城', '钱锺书', '人民文学出版社'),
  ('B005', '平凡的世界', '路遥', '北京十月文艺出版社'), ('B006', '活着', '余华', '作家出版社'),
  ('B007', '万历十五年', '黄仁宇', '中华书局'), ('B008', '苏东坡传', '林语堂', '湖南文艺出版社');
SQL
pdf="$E2E_SCRATCH/page3.pdf"

: >>"$E2E_LOG"
(cd "$E2E_SCRATCH" && QT_QPA_PLATFORM=xcb QUILLORY_LOG_DIALOGS=1 exec "$E2E_APP/gridprint" "$db" 图书 \
  --title 馆藏清单 --layout '索书号,100;书名,200;作者,120;出版社,200' --rows 3 >>"$E2E_LOG" 2>&1) &
E2E_PID=$!
say "gridprint started (pid $E2E_PID)"

preview=$(wait_window '馆藏清单 - 共 3 页')
sleep 0.5
expect_focus_back "$preview"
key Next Next Home End
sleep 0.3
# The tool bar's buttons stand left to right from the window's corner:
# 缩放, 100%, 整页, 页宽, 打印, ...
click_in "$preview" 123 19 # 整页
sleep 0.5
if [ -n "${E2E_SCREENS:-}" ]; then
  mkdir -p "$E2E_SCREENS"
  import -window "$preview" "$E2E_SCREENS/gridprint-preview-e2e.png" 2>/dev/null || true
fi
click_in "$preview" 211 19 # 打印
dlg=$(wait_dialog '打印...' "$preview")
next_box_line
case "$E2E_BOX_LINE" in *打印...*) ;; *) fail "print dialog expected, shown: $E2E_BOX_LINE" ;; esac
expect_focus_back "$dlg"
# Without print queues the PDF printer is the printer; 当前页 is the
# second choice of 打印范围.
click_in "$dlg" 28 183
key Return
wait_id_gone "$dlg"
# The PDF printer asks once for its file; the name box takes the path.
fdlg=$(wait_dialog '打印到文件' "$preview")
next_box_line
case "$E2E_BOX_LINE" in *打印到文件*) ;; *) fail "file dialog expected, shown: $E2E_BOX_LINE" ;; esac
click_in "$fdlg" 297 358
key ctrl+a
type_text "$pdf"
key Return
wait_id_gone "$fdlg"
wait_whole_pdf "$pdf"
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
expect_eq "pages printed" "$pages" 1
text=$(pdftotext -layout "$pdf" -)
case "$text" in *B007*B008*) ;; *) fail "the printed page is not the third: $text" ;; esac
case "$text" in *B001* | *B004*) fail "the printed page holds books of other pages: $text" ;; esac

expect_focus_back "$preview"
key Escape
wait_program_end

# The library's own database, which carries the program's password, opens
# in the tester as in the program: its books export as boxed text.
txt="$E2E_SCRATCH/books.txt"
QT_QPA_PLATFORM=offscreen "$E2E_APP/gridprint" "$E2E_DB" Bookinfo --layout 'Code,80;Name,160' \
  --target txt --out "$txt" >>"$E2E_LOG" 2>&1 || fail "gridprint refused the library's database"
books=$(iconv -f CP936 -t UTF-8 "$txt")
case "$books" in *B001*数据结构*B005*平凡的世界*) ;; *) fail "the library's books are not in the export: $books" ;; esac
done_story
