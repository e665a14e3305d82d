#!/usr/bin/env bash
# The loan query over a whole year, from the keyboard: Ctrl+F7, the year's
# first and last day typed into the condition, Enter through it; the query
# window opens on its first rows and answers the keyboard at once (Ctrl+End
# to the last loan, Esc to close). On the generated large library
# (E2E_LARGE_LIBRARY, see lib.sh) the year holds some 70,000 loans.
source "$(dirname "$0")/lib.sh"

start_program
login Admin ''

key ctrl+F7
dlg=$(wait_window '查询条件')
expect_focus_back "$dlg"
set_date '2023-01-01'
key Return
set_date '2023-12-31'
enter_through "$dlg"
id=$(wait_window '借书查询')
expect_focus_back "$id"
shot="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}/e2e-loans-year.png"
mkdir -p "$(dirname "$shot")" && import -window "$id" "$shot" 2>/dev/null || true
say "the year's loans are on the screen: $shot"
key ctrl+End
key Escape
wait_id_gone "$id"
expect_focus_back "$E2E_MAIN"

done_story
