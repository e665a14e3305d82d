#!/usr/bin/env bash
# A tester opens the second engine's lending list in its designer, puts a
# text on the title band with the text tool and, in the text editor that
# opens, types "页码 ", opens the expression builder with Alt+V (the bottom bar's 表达式), the
# variable picker there with Alt+V and takes its first system variable
# (页#) with Enter; Enter takes the builder's expression, Ctrl+Enter the
# text. Saved, the file holds "[PAGE#]"; built over the loans and printed,
# the first page shows "页码 1". All from the keyboard but the drag that
# places the text.
source "$(dirname "$0")/lib.sh"

make_lending
frf="$E2E_SCRATCH/lending.frf"
shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

open_report2_designer
des=$E2E_R2DESIGNER

# The text tool (second object button), a hover over the title band, then
# a drag there; the text editor opens on the new text.
draw_text_on_title_band "$des"
ed=$(wait_window '文本编辑器')
expect_focus_back "$ed"
type_text '页码 '
sleep 0.3

key alt+v
ex=$(wait_window '表达式编辑器')
expect_focus_back "$ex"
key alt+v
var=$(wait_window '变量')
expect_focus_back "$var"
import -window "$var" "$shots/report2-designer-variables-e2e.png"
key Return
wait_id_gone "$var"
expect_focus_back "$ex"
import -window "$ex" "$shots/report2-designer-expression-e2e.png"
key Return
wait_id_gone "$ex"
expect_focus_back "$ed"
key ctrl+Return
wait_id_gone "$ed"
expect_focus_back "$des"

key ctrl+s
end=$(deadline 30)
until LC_ALL=C grep -qaF "$(printf '页码 [PAGE#]' | iconv -f UTF-8 -t GBK)" "$frf"; do
  before "$end" || fail "the saved report does not hold '页码 [PAGE#]'"
  sleep 0.1
done
say "ok: the text built in the expression builder is saved"
key alt+f x
wait_program_end 20

open_report2_preview
win=$E2E_R2PREVIEW
pdf="$E2E_SCRATCH/lending-pages.pdf"
print_report2_pdf "$win" "$pdf"
text=$(pdftotext -f 1 -l 1 -layout "$pdf" -)
case "$text" in
*"页码 1"*) say "ok: the first printed page shows 页码 1" ;;
*) fail "the first page does not show '页码 1': $text" ;;
esac
expect_focus_back "$win"
key Escape
wait_program_end 20
done_story
