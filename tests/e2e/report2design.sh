#!/usr/bin/env bash
# A tester opens the second engine's lending list in its designer (the
# engine's small preview program, --design): picks the text tool, moves the
# pointer onto the report's title band and drags a text there, types its
# text into the editor that opens, moves it two pixels right with
# Ctrl+Right, double-clicks it and changes the text, takes the change back
# with Ctrl+Z (and saves: the file holds the first text) and gives it again
# with Ctrl+Y (and saves: the file holds the second), renames it in the
# inspector (and saves: the file holds the name), quits, opens the
# designer again on the saved file and quits without a question, then builds
# the list in the preview and prints it on the PDF printer. Then, in the
# designer over the loans, saves the list as a template with a description
# (Save as, the template type chosen in the dialog's type box), makes a new
# report from it with Ctrl+N, previews that with Ctrl+P and prints it from
# the preview. Judged by the saved files' bytes (texts are GBK on disk) and
# by the PDFs' text.
source "$(dirname "$0")/lib.sh"

make_lending
frf="$E2E_SCRATCH/lending.frf"
shots="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
mkdir -p "$shots"

# Whether the saved report holds the text $1, in the file's own GBK.
saved_has() { LC_ALL=C grep -qaF "$(printf '%s' "$1" | iconv -f UTF-8 -t GBK)" "$frf"; }
# Waits up to 30 seconds for the saved file to hold $1 (a save on a busy
# machine may land after the keys were sent).
wait_saved_has() {
  local end
  end=$(deadline 30)
  while before "$end"; do
    saved_has "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The text editor opens over the designer; $1 is typed over what it holds
# and Ctrl+Enter takes it.
edit_text() {
  local ed
  ed=$(wait_window '文本编辑器')
  expect_focus_back "$ed"
  key ctrl+a
  type_text "$1"
  key ctrl+Return
  wait_id_gone "$ed"
}

open_report2_designer
des=$E2E_R2DESIGNER

# The page stands 120 pixels right of the window's edge and 136 down, below
# the menu and the three toolbars; the title band runs across its top, the
# title's text in its middle. The text tool is the second button of the
# object tools on the left. An insert tool takes effect once the pointer
# has moved over the page.
draw_text_on_title_band "$des"
edit_text '新书到馆'
expect_focus_back "$des"

key ctrl+Right ctrl+Right
xdotool mousemove --window "$des" 190 152 click --repeat 2 --delay 80 1
edit_text '试读本'
expect_focus_back "$des"

key ctrl+z ctrl+s
wait_saved_has '新书到馆' || fail "after Ctrl+Z and Ctrl+S the file does not hold the first text"
saved_has '试读本' && fail "after Ctrl+Z the file still holds the changed text"
say "ok: undone and saved, the file holds the first text"
key ctrl+y ctrl+s
wait_saved_has '试读本' || fail "after Ctrl+Y and Ctrl+S the file does not hold the changed text"
saved_has '新书到馆' && fail "after Ctrl+Y the file still holds the first text"
say "ok: redone and saved, the file holds the changed text"

# The inspector stands at the right of the maximized window, beside the
# alignment toolbar: with the text clicked it lists the
# text's properties sorted by name; a click into the first row's value,
# Down to Name (the nineteenth), a new name typed and Enter; Ctrl+S saves.
# The press after a double click is skipped: the first click only wakes
# the page, the second, past the double-click time, selects.
click_in "$des" 190 152
sleep 0.6
click_in "$des" 190 152
click_in "$des" 1180 129
for _ in $(seq 18); do key Down; done
key ctrl+a
type_text 'NewBooks'
key Return
sleep 0.3
key ctrl+s
wait_saved_has 'NewBooks' || fail "the name typed into the inspector is not in the saved file"
say "ok: the name typed into the inspector is saved"
import -window "$des" "$shots/report2-designer-inspector.png"
click_in "$des" 400 500 # back on the page, where the keys go to the designer
import -window "$des" "$shots/report2-designer.png"
say "screenshot: $shots/report2-designer.png"

key alt+f x # 文件 ▸ 退出: saved, so nothing is asked
wait_program_end 20

# Opened again, the designer shows the saved text; its editor opens on it
# and Esc leaves it as it is, so quitting asks nothing.
open_report2_designer
des=$E2E_R2DESIGNER
xdotool mousemove --window "$des" 190 152 click --repeat 2 --delay 80 1
ed=$(wait_window '文本编辑器')
expect_focus_back "$ed"
key Escape
wait_id_gone "$ed"
import -window "$des" "$shots/report2-designer-reopened.png"
key alt+f x
wait_program_end 20

# Built over the loans and printed: the text stands on the pages.
open_report2_preview
win=$E2E_R2PREVIEW
pdf="$E2E_SCRATCH/lending.pdf"
print_report2_pdf "$win" "$pdf"
text=$(pdftotext -layout "$pdf" -)
case "$text" in
*试读本*) say "ok: the PDF shows the text put in the designer" ;;
*) fail "the PDF does not show '试读本'" ;;
esac
case "$text" in
*新书到馆*) fail "the PDF shows the text that was changed" ;;
esac
expect_focus_back "$win"
key Escape
wait_program_end 20

# Saved as a template beside the list: the name typed, Tab to the type box
# and Down to the template type, back to the name and Enter; the template's
# description typed into its dialog.
open_report2_designer lending.db Lending
des=$E2E_R2DESIGNER
key alt+f a
dlg=$(wait_dialog '另存为' "$des")
next_box_line # the save dialog has no title of its own
expect_focus_back "$dlg"
key ctrl+a
type_text 'notice'
key Tab Down shift+Tab
sleep 0.2
key Return
wait_id_gone "$dlg"
tpl=$(wait_window '新建报表模板')
expect_focus_back "$tpl"
type_text '每月新书通报'
import -window "$tpl" "$shots/report2-designer-new-template-e2e.png"
click_in "$tpl" 270 218
wait_id_gone "$tpl"
[ -s "$E2E_SCRATCH/notice.frt" ] || fail "no template notice.frt beside the list"
LC_ALL=C grep -qaF "$(printf '每月新书通报' | iconv -f UTF-8 -t GBK)" "$E2E_SCRATCH/notice.frt" ||
  fail "the template does not hold its description"
[ "$(xdotool getwindowname "$des")" = '设计器 - lending.frf — 报表设计' ] || fail "the designer's caption changed"
say "ok: saved as the template notice.frt with its description"

# Ctrl+N: the template dialog lists it; a click shows its description and
# Enter takes it (nothing was changed, so nothing is asked).
expect_focus_back "$des"
key ctrl+n
new=$(wait_dialog '新建报表' "$des")
expect_focus_back "$new"
click_in "$new" 60 31
sleep 0.3
import -window "$new" "$shots/report2-designer-new-report-e2e.png"
key Return
wait_id_gone "$new"
des=$(wait_window '设计器 - 未命名')
expect_focus_back "$des"
say "ok: a new report made from the template"

# Ctrl+P: the report as it stands over the loans, in the preview, printed.
key ctrl+p
win=$(wait_window '预览' 60)
expect_focus_back "$win"
pdf="$E2E_SCRATCH/from-template.pdf"
print_report2_pdf "$win" "$pdf"
text=$(pdftotext -layout "$pdf" -)
case "$text" in
*试读本*三国演义*) say "ok: the report from the template previewed and printed with the loans" ;;
*) fail "the PDF of the report from the template lacks its texts: $text" ;;
esac
expect_focus_back "$win"
key Escape
wait_id_gone "$win"
expect_focus_back "$des"
key alt+f x
wait_program_end 20
done_story
