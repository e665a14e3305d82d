#!/usr/bin/env bash
# uPrintReaderCard from the reader list: readers whose names hold characters
# GBK lacks (王𠮷, 刘䶮, 陈𬱖), common in personal names, get cards on the
# built-in PDF printer that show their names as the database holds them;
# pictures of the list, the preview and the printed page are left for a
# person to look at. A card that drops the rarer character fails the story.
source "$(dirname "$0")/lib.sh"

today=$(date +%F)
sql <<SQL
INSERT INTO Readerinfo (Code, Name, SortCode, Department, RegDate, Isstop, BookQty, Times)
  VALUES ('R004', '王𠮷', '学生', '中文系', '$today', 0, 0, 0),
         ('R005', '刘䶮', '学生', '历史系', '$today', 0, 0, 0),
         ('R006', '陈𬱖', '教师', '计算机系', '$today', 0, 0, 0);
SQL

start_program
login Admin ''

# 读者管理 (Ctrl+F4), then its 打印借书证(&C) button by its letter; the
# card's front is chosen.
key ctrl+F4
sleep 1
expect_focus_back "$E2E_MAIN"
# The list shows the names too: a picture of it for a person to look at.
mkdir -p "$E2E_SCREENS"
import -window "$E2E_MAIN" "$E2E_SCREENS/e2e-reader-list-rare-names.png" &&
  say "screen: $E2E_SCREENS/e2e-reader-list-rare-names.png"
key alt+c
card=$(wait_window '打印借书证')
expect_focus_back "$card"

# 打印预览(&V): the cards on the screen, a picture of them to look at.
key alt+v
preview=$(wait_window '预览 - 借书证')
expect_focus_back "$preview"
sleep 1
import -window "$preview" "$E2E_SCREENS/e2e-reader-cards-rare-names-preview.png" &&
  say "screen: $E2E_SCREENS/e2e-reader-cards-rare-names-preview.png"
key Escape
wait_id_gone "$preview"
expect_focus_back "$card"

# 打印(&P) on the PDF printer.
pdf="$E2E_SCRATCH/cards.pdf"
key alt+p
print_dialog_to_pdf "$card" "$pdf"
text=$(pdftotext -layout "$pdf" -)
# pdftotext gives back the characters of the basic plane (䶮); the PDF
# writer maps no glyph beyond it to its character, so 𠮷 and 𬱖 are seen in
# the ink after 王, in the picture below, in no question mark, and in the
# embedded CJK face that alone holds 𬱖.
for want in 姓名：王 姓名：刘䶮 姓名：陈 R004 R005 R006; do
  case "$text" in
  *"$want"*) say "ok: the cards show $want" ;;
  *) fail "the cards do not show $want: $text" ;;
  esac
done
case "$text" in
*'?'*) fail "the cards show a question mark: $text" ;;
esac
# pdftotext reads R004's name as 王 whether its 𠮷 was drawn or dropped, so
# the page itself is looked at: the room of one character right of
# "姓名：王" on R004's card, blank paper when the name stops at 王, must hold
# ink.
if [[ "$text" != *王𠮷* ]]; then
  read -r x0 y0 x1 y1 < <(pdftotext -f 1 -l 1 -bbox "$pdf" - |
    sed -n 's/.*<word xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="\([0-9.]*\)">姓名：王<\/word>.*/\1 \2 \3 \4/p' |
    head -n 1) || true
  [ -n "${y1:-}" ] || fail "no 姓名：王 on the first page of cards: $text"
  # At 144 dpi, two pixels a point, a pixel in from each side.
  read -r px py pw ph < <(awk -v a="$x0" -v b="$y0" -v c="$x1" -v d="$y1" \
    'BEGIN { w = (c - a) / 4; printf "%d %d %d %d\n", c * 2 + 1, b * 2 + 1, w * 2 - 2, (d - b) * 2 - 2 }')
  pdftoppm -r 144 -f 1 -l 1 -gray -x "$px" -y "$py" -W "$pw" -H "$ph" "$pdf" "$E2E_SCRATCH/after-wang"
  darkest=$(convert "$E2E_SCRATCH"/after-wang*.pgm -format '%[fx:minima]' info:)
  if awk -v m="$darkest" 'BEGIN { exit !(m < 0.5) }'; then
    say "ok: R004's card draws a character after 王 (darkest grey $darkest)"
  else
    fail "R004's card shows nothing after 王: its 𠮷 was dropped (darkest grey $darkest)"
  fi
fi
case "$(pdffonts "$pdf")" in
*NotoS*) say "ok: the CJK face that holds 𬱖 is embedded" ;;
*) fail "no CJK face for the names is embedded: $(pdffonts "$pdf")" ;;
esac
pdftoppm -r 110 -f 1 -l 1 -png "$pdf" "$E2E_SCREENS/e2e-reader-cards-rare-names"
say "picture: $E2E_SCREENS/e2e-reader-cards-rare-names-1.png"

key Escape # 退出(&E)
wait_id_gone "$card"
expect_focus_back "$E2E_MAIN"
done_story
