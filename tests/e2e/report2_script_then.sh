#!/usr/bin/env bash
# A tester opens a lending list of the second report engine whose data
# band's script lacks its "then" ("if n > 100 NewPage", a file made
# elsewhere: the engine's designer shows no script). The preview is
# refused: one box under 错误 names the band, the line and column of the
# word where "then" was wanted, and no page is shown. Before, the lines of
# the script up to the fault ran and the list previewed as if the script
# were whole.
source "$(dirname "$0")/lib.sh"

make_lending
cp "$(dirname "$0")/data/lending-script-then.frf" "$E2E_SCRATCH/lending.frf"

start_report2view lending.frf lending.db Lending
answer_box '错误' '第 3 行第 14 列: 缺少“then”'
case "$E2E_LAST_BOX" in
*"对象: 借阅数据"*) say "ok: the box names the band whose script it is" ;;
*) fail "the box does not name the band: $E2E_LAST_BOX" ;;
esac
wait_program_end 20
if xdotool search --name '预览 - lending' >/dev/null 2>&1; then fail "a preview came up"; fi
say "ok: no preview of a report whose script does not compile"
done_story
