#!/usr/bin/env bash
# A tester opens a lending list of the second report engine in its preview
# (the small program beside the main one), built over an SQLite table of
# loans: pages it through from the keyboard, zooms to whole pages, finds a
# reader's name, and prints the report on the PDF printer. Judged by the
# PDF's pages and texts, and by screenshots of the preview.
source "$(dirname "$0")/lib.sh"

data="$(cd "$(dirname "$0")" && pwd)/data"
db="$E2E_SCRATCH/lending.db"
cp "$data/lending.frf" "$E2E_SCRATCH/lending.frf"
{
  echo "create table Lending (Reader text, Title text, Category text, Price real);"
  readers=(张伟 王芳 李娜 刘洋)
  titles=(三国演义 红楼梦 水浒传 西游记 史记 资治通鉴 数据库原理 C++程序设计)
  for i in $(seq 0 119); do
    echo "insert into Lending values ('${readers[$((i / 30))]}', '${titles[$((i % 8))]}', '类', $((20 + i % 8)));"
  done
} | sqlite3 -bail "$db"

shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

: >>"$E2E_LOG"
(cd "$E2E_SCRATCH" && QT_QPA_PLATFORM=xcb QUILLORY_LOG_DIALOGS=1 \
  exec "$E2E_PROGRAM_DIR/report2view" lending.frf lending.db Lending >>"$E2E_LOG" 2>&1) &
E2E_PID=$!
say "preview program started (pid $E2E_PID)"

win=$(wait_window '预览 - lending' 60)
expect_focus_back "$win"
sleep 0.5
import -window "$win" "$shots/report2-preview.png"
say "screenshot: $shots/report2-preview.png"

# Ctrl+End to the last page, Ctrl+Home back, Page Down scrolls.
key ctrl+End
sleep 0.3
import -window "$win" "$shots/report2-preview-last-page.png"
key ctrl+Home Next Next

# Space opens the zoom menu; its whole-page item shows a page at a time.
key space
sleep 0.3
import -window root "$shots/report2-preview-zoom-menu.png"
key Escape
sleep 0.2

# Ctrl+F: the find dialog, the name typed, Enter finds it.
key ctrl+f
dlg=$(wait_dialog '查找文本' "$win")
expect_focus_back "$dlg"
type_text '李娜'
import -window "$dlg" "$shots/report2-find.png"
key Return
wait_id_gone "$dlg"
sleep 0.3
import -window "$win" "$shots/report2-preview-found.png"

# Ctrl+P: the print dialog, the PDF printer (the last in the list), Enter;
# the printer asks for its file.
pdf="$E2E_SCRATCH/lending.pdf"
rm -f "$pdf"
key ctrl+p
dlg=$(wait_dialog '打印' "$win")
expect_focus_back "$dlg"
import -window "$dlg" "$shots/report2-print.png"
key End Return
wait_id_gone "$dlg"
answer_file_dialog '打印到文件' "$pdf"
end=$(deadline 20)
while before "$end" && [ ! -s "$pdf" ]; do sleep 0.1; done
[ -s "$pdf" ] || fail "no PDF written at $pdf"
sleep 0.5
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
[ "${pages:-0}" -ge 2 ] || fail "the PDF has ${pages:-no} pages"
say "ok: the PDF has $pages pages"
text=$(pdftotext -layout "$pdf" -)
for want in 借阅清单 "读者: 李娜" "第 1 页 共 $pages 页" "总计 120 本"; do
  case "$text" in
  *"$want"*) say "ok: the PDF shows '$want'" ;;
  *) fail "the PDF does not show '$want'" ;;
  esac
done

# Esc closes the preview and the program with it.
expect_focus_back "$win"
key Escape
wait_program_end 20
done_story
