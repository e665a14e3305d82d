#!/usr/bin/env bash
# A reader asks for a book that is out, and before anyone answers the
# desk's "是否预约？" the scanner reads the next book, as fast as a scanner
# types: the box holds the code and waits for the person, who says 否; the
# code is then lent, and no reservation is made. Then the same with both
# codes scanned in one go, the second before the box had the keyboard.
# Judged by the database.
source "$(dirname "$0")/lib.sh"

question="这本书被借出了,应还日为$(date -d '-10 days' +%F),是否预约？"

start_program
login Admin ''

key ctrl+F5
type_text R001; key Return
type_text B005; key Return
wait_box '提示！' "$question"
say "box [提示！] $question"
scan_code B001
wait_box_ready '提示！' 'B001{Return}'
xwininfo -id "$E2E_BOX" 2>/dev/null | grep -q IsViewable || fail "the scanner's Enter answered the box"
say "B001 scanned at the box, which still asks; 否"
key n
wait_id_gone "$E2E_BOX"
key F2
answer_box '信息' '张三借书成功,本次借出1本！'
expect_db "select Code || ':' || Rcode || ':' || State from Borrowinfo order by Code, Rcode" "B001:R001:未还
B005:R002:未还"

# The desk is clear again, with the keyboard in the reader box.
type_text R001; key Return
xdotool key --delay 5 B 0 0 5 Return B 0 0 2 Return
wait_box '提示！' "$question"
wait_box_ready '提示！' 'B002{Return}'
say "B005 and B002 scanned in one go; 否"
key n
wait_id_gone "$E2E_BOX"
key F2
answer_box '信息' '张三借书成功,本次借出1本！'
expect_db "select Code || ':' || Rcode || ':' || State from Borrowinfo order by Code, Rcode" "B001:R001:未还
B002:R001:未还
B005:R002:未还"
expect_db "select count(*) from Borrowinfo where State = '预约'" 0
done_story
