# Shared steps of the end-to-end stories: a scratch copy of the program
# folder with a seeded database, the program started on its own X server,
# and a librarian's keyboard through xdotool. Sourced by each story, which
# runs as:  story.sh <program folder>
#
# Only what a person at the counter can see or touch is used: window titles,
# keys, the texts of the message boxes, and afterwards the database file.
# Child windows inside the main window are not X windows; a story drives
# them by keys and checks what they did in the database.

set -euo pipefail

# Window titles are Chinese and the title patterns are matched by the tools
# in the caller's locale: a bare C locale (a fresh machine, a stripped
# environment) matches no title at all. The stories read and type UTF-8.
export LC_ALL=C.UTF-8

E2E_PROGRAM_DIR=$(cd "${1:?usage: $0 <program folder>}" && pwd)
E2E_NAME=$(basename "$0" .sh)

# Every story runs on an X server of its own (see with-xvfb.sh for how its
# display number is chosen).
if [ -z "${E2E_IN_XVFB:-}" ]; then
  E2E_IN_XVFB=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/../support/with-xvfb.sh" bash "$0" "$@"
fi

E2E_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/e2e-$E2E_NAME.XXXXXX")
E2E_APP="$E2E_SCRATCH/program"
E2E_DB="$E2E_APP/Data/ombry.dat"
E2E_LOG="$E2E_SCRATCH/program.log"
E2E_PID=""
E2E_SHOWN=0          # message boxes already checked, counted in the log
E2E_STARTED=$EPOCHREALTIME
# The program keeps what a person leaves (toolbars, recent files, the file
# dialogs' last folder) in $XDG_CONFIG_HOME: each story has a folder of its
# own, gone with its scratch folder, so no story reads what another left and
# the person running the stories keeps their own settings as they were.
export XDG_CONFIG_HOME="$E2E_SCRATCH/config"
mkdir -p "$XDG_CONFIG_HOME"
source "$(dirname "${BASH_SOURCE[0]}")/settings.sh"
elapsed() { awk "BEGIN{printf \"%.1f\", $EPOCHREALTIME - $E2E_STARTED}"; }

# Polling loops run until a deadline of so many seconds from now.
now_us() { echo "${EPOCHREALTIME/./}"; }
deadline() { echo $(($(now_us) + ${1%.*} * 1000000)); }
before() { (($(now_us) < $1)); }

say() { printf '[%s %6ss] %s\n' "$E2E_NAME" "$(elapsed)" "$*" >&2; }

fail() {
  say "FAIL: $*"
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    say "visible windows:"
    for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      echo "    $w '$(xdotool getwindowname "$w" 2>/dev/null)'" >&2
    done
    shot_on_failure
  fi
  say "program log (last lines):"
  tail -n 20 "$E2E_LOG" 2>/dev/null | sed 's/^/    /' >&2 || true
  exit 1
}

shot_on_failure() {
  local dir="${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}"
  mkdir -p "$dir" && import -window root "$dir/e2e-failed-$E2E_NAME.png" 2>/dev/null &&
    say "screen at failure: $dir/e2e-failed-$E2E_NAME.png" || true
}

cleanup() {
  stop_program
  if [ -n "${E2E_KEEP:-}" ]; then say "scratch kept: $E2E_SCRATCH"; else rm -rf "$E2E_SCRATCH"; fi
}
trap cleanup EXIT
# ctest ends a story that runs too long with a signal: clean up then too.
trap 'exit 1' TERM INT HUP
rm -f "${E2E_SCREENS:-$E2E_PROGRAM_DIR/../test-output/screens}/e2e-failed-$E2E_NAME.png"

# ------------------------------------------------------------ the fixture

sql() { sqlite3 -bail "$E2E_DB" "$@"; }

# The program folder copied with a fresh database made from db/*.sql (the
# build keeps the one it made beside the program folder; a used
# Data/ombry.dat would carry someone's data), then the library of the
# stories: reader types, readers, books, periodicals, an operator.
make_fixture() {
  mkdir -p "$E2E_APP"
  cp -a "$E2E_PROGRAM_DIR/." "$E2E_APP/"
  rm -rf "$E2E_APP/Backup" && mkdir -p "$E2E_APP/Backup"
  local shipped="$E2E_PROGRAM_DIR/../db/ombry.dat"
  [ -f "$shipped" ] || shipped="$E2E_PROGRAM_DIR/Data/ombry.dat"
  # The stories run on a large library as well (opt-in, slower):
  #   E2E_LARGE_LIBRARY=$(scripts/make-large-library.sh) ctest -L e2e
  # takes the generated library of 200,000 books, 20,000 readers and
  # 1,000,000 loans in place of the shipped database.
  [ -z "${E2E_LARGE_LIBRARY:-}" ] || shipped=$E2E_LARGE_LIBRARY
  cp "$shipped" "$E2E_DB"
  rm -f "$E2E_APP"/Data/ombry.dat-* "$E2E_APP"/Data/*.tmp* "$E2E_APP"/Data/DBtmp.mdb*
  printf '[Server]\nPath=\n' >"$E2E_APP/ConSQL.ini"
  local today
  today=$(date +%F)
  sql <<SQL
DELETE FROM AcctInfo;
INSERT INTO AcctInfo (CorpName, IfFine, IfExcced, Ifrepeat, PerFine, PerFine1, InDay)
  VALUES ('端到端测试图书馆', 1, 0, 1, 0.5, 0.3, 30);
INSERT INTO ReaderType (Code, CeQty, LimitDay, RenewTime, IsLimit, CeQty1, LimitDay1, IsLimit1)
  VALUES ('学生', 5, 30, 1, 1, 3, 14, 1), ('教师', 10, 60, 2, 1, 5, 30, 1);
INSERT INTO Readerinfo (Code, Name, SortCode, Department, RegDate, Isstop, BookQty, Times)
  VALUES ('R001', '张三', '学生', '计算机系', '$today', 0, 0, 0),
         ('R002', '李四', '学生', '中文系', '$today', 0, 1, 1),
         ('R003', '王五', '教师', '历史系', '$today', 0, 0, 0);
INSERT INTO Bookinfo (Code, Name, Publisher, Writer, BookPrice, IsOut, Times, SortCode)
  VALUES ('B001', '数据结构', '清华大学出版社', '严蔚敏', 29.5, '', 0, 'TP'),
         ('B002', '红楼梦', '人民文学出版社', '曹雪芹', 45.0, '', 0, 'I24'),
         ('B003', '史记', '中华书局', '司马迁', 88.0, '', 0, 'K20'),
         ('B004', '围城', '人民文学出版社', '钱锺书', 19.8, '', 0, 'I24'),
         ('B005', '平凡的世界', '北京十月文艺出版社', '路遥', 64.0, '外借', 1, 'I24');
INSERT INTO Magzinfo (Code, Name, Writer, Orderyear, PeriodNo, BookPrice, IsOut, Times)
  VALUES ('M001', '读者', '读者杂志社', '2026', '12', 5.0, '', 0);
-- B005 is on loan to R002 and was due ten days ago: a late return.
UPDATE Bookinfo SET Borrowman = '李四', BorrowDate = date('$today', '-40 days') WHERE Code = 'B005';
INSERT INTO Borrowinfo (Code, Rcode, State, BorrowDate, ReturnDate, RenewTimes, Operator)
  VALUES ('B005', 'R002', '未还', date('$today', '-40 days'), date('$today', '-10 days'), 0, '管理员');
-- A desk operator with a password and the lending right only.
INSERT INTO SystemUser (UseCode, UseName, Duty, Passwords) VALUES ('clerk', '柜台员', '操作员', 'pw123');
INSERT INTO UserModule (Usecode, ModuleId, Ifcheck)
  SELECT 'clerk', ModuleId, CASE WHEN ModuleId = 9 THEN 1 ELSE 0 END
  FROM (SELECT DISTINCT ModuleId FROM UserModule WHERE Usecode = 'Admin');
SQL
}

# ------------------------------------------------------------ the program

# Starts the program on the scratch folder. Every message box it shows is
# also written to its standard error (QUILLORY_LOG_DIALOGS), so a story can
# read the text of the box on the screen.
start_program() {
  : >>"$E2E_LOG"
  E2E_SHOWN=$(grep -c '^dialog-shown' "$E2E_LOG" || true)
  start_in_scratch "$E2E_APP/quillory"
}

# Starts the program file $1 with the arguments that follow in the scratch
# folder, on the story's display, its output in the log: E2E_PID.
start_in_scratch() {
  local attempt from
  : >>"$E2E_LOG"
  for attempt in 1 2 3; do
    from=$(($(wc -c <"$E2E_LOG") + 1))
    (cd "$E2E_SCRATCH" && QT_QPA_PLATFORM=xcb QUILLORY_LOG_DIALOGS=1 exec "$@" >>"$E2E_LOG" 2>&1) &
    E2E_PID=$!
    say "$(basename "$1")${2:+ ${*:2}} started (pid $E2E_PID)"
    # On a crowded machine a connection to a server that has just answered
    # is now and then refused; that is the machine, not the program, so the
    # start is tried again. Any other early end is the story's to judge.
    sleep 0.5
    kill -0 "$E2E_PID" 2>/dev/null && return 0
    tail -c +"$from" "$E2E_LOG" | grep -q 'could not connect to display' || return 0
    wait "$E2E_PID" 2>/dev/null || true
    say "the program could not reach the display (attempt $attempt); starting it again"
    sleep 1
  done
}

# Waits for the program to end by itself; fails if it does not.
wait_program_end() {
  local timeout=${1:-20} end
  end=$(deadline "$timeout")
  while before "$end"; do
    kill -0 "$E2E_PID" 2>/dev/null || {
      wait "$E2E_PID" 2>/dev/null || true
      E2E_PID=""
      return 0
    }
    sleep 0.1
  done
  fail "the program did not end within ${timeout}s"
}

stop_program() {
  [ -n "$E2E_PID" ] || return 0
  if kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$E2E_PID" 2>/dev/null || true
  fi
  wait "$E2E_PID" 2>/dev/null || true
  E2E_PID=""
}

# ------------------------------------------------------------ the second engine

# The lending list of the second report engine in the scratch folder
# (lending.frf) and the table its bands run over (lending.db: 120 loans,
# 30 for each of four readers), for its small preview program.
make_lending() {
  local readers=(张伟 王芳 李娜 刘洋)
  local titles=(三国演义 红楼梦 水浒传 西游记 史记 资治通鉴 数据库原理 C++程序设计)
  cp "$(dirname "${BASH_SOURCE[0]}")/data/lending.frf" "$E2E_SCRATCH/lending.frf"
  {
    echo "create table Lending (Reader text, Title text, Category text, Price real);"
    for i in $(seq 0 119); do
      echo "insert into Lending values ('${readers[$((i / 30))]}', '${titles[$((i % 8))]}', '类', $((20 + i % 8)));"
    done
  } | sqlite3 -bail "$E2E_SCRATCH/lending.db"
}

# Starts the second engine's preview program in the scratch folder with
# the arguments given.
start_report2view() { start_in_scratch "$E2E_PROGRAM_DIR/report2view" "$@"; }

# The second engine's designer on lending.frf (further arguments $@ passed
# on), started and shown with the keyboard: E2E_R2DESIGNER.
open_report2_designer() {
  report2_frame_bar_on
  start_report2view --design lending.frf "$@"
  E2E_R2DESIGNER=$(wait_window '设计器 - lending.frf' 60)
  expect_focus_back "$E2E_R2DESIGNER"
  sleep 0.5
}

# The preview of lending.frf over its table, started and shown with the
# keyboard: E2E_R2PREVIEW.
open_report2_preview() {
  start_report2view lending.frf lending.db Lending
  E2E_R2PREVIEW=$(wait_window '预览 - lending' 60)
  expect_focus_back "$E2E_R2PREVIEW"
}

# In the designer $1 on lending.frf: the text tool (the second of the
# object buttons on the left), a hover over the title band, which runs
# across the page's top (120 pixels right of the window's edge and 136
# down), then a drag there; an insert tool takes effect once the pointer
# has moved over the page. The text editor then opens on the new text.
draw_text_on_title_band() {
  click_in "$1" 14 142
  xdotool mousemove --window "$1" 140 142
  sleep 0.1
  xdotool mousemove --window "$1" 142 144
  sleep 0.1
  xdotool mousedown 1
  local x
  for x in 170 200 230 246; do
    sleep 0.05
    xdotool mousemove --window "$1" "$x" 160
  done
  sleep 0.1
  xdotool mouseup 1
}

# The print dialog the keys just asked for over window $1: the PDF printer
# (the last in the list), Enter, and the file $2 given to the printer's
# question; waits for the PDF. $3, if given, is where a picture of the
# print dialog goes.
print_dialog_to_pdf() {
  local opener=$1 pdf=$2 shot=${3:-} dlg end
  dlg=$(wait_dialog '打印' "$opener")
  expect_focus_back "$dlg"
  [ -z "$shot" ] || import -window "$dlg" "$shot"
  key End Return
  wait_id_gone "$dlg"
  answer_file_dialog '打印到文件' "$pdf"
  wait_whole_pdf "$pdf"
}

# Waits until the PDF $1 is written whole: the printer writes it as it
# goes, so a file that is there may still lack its end.
wait_whole_pdf() {
  local end
  end=$(deadline 60)
  while before "$end" && ! pdfinfo "$1" >/dev/null 2>&1; do sleep 0.1; done
  pdfinfo "$1" >/dev/null 2>&1 || fail "no whole PDF written at $1"
}

# Ctrl+P in the second engine's preview window $1, then as
# print_dialog_to_pdf.
print_report2_pdf() {
  rm -f "$2"
  key ctrl+p
  print_dialog_to_pdf "$@"
}

# ------------------------------------------------------------ the reader list

# A reader added from the main window: 读者管理 (Ctrl+F4), its editor
# (Alt+A), code $1 and name $2 typed, the first reader type picked in the
# type lookup (F5), 保存退出 (Alt+S); the list stays in front.
add_reader() {
  fill_new_reader "$@"
  key alt+s
  wait_id_gone "$E2E_READER_EDITOR"
}

# The same up to the save: the editor (E2E_READER_EDITOR) stays open with
# the keyboard.
fill_new_reader() {
  local lookup
  key ctrl+F4
  key alt+a
  E2E_READER_EDITOR=$(wait_window '读者信息')
  expect_focus_back "$E2E_READER_EDITOR"
  type_text "$1"
  key Return
  type_text "$2"
  key Return Return # past the sex box to the type box
  key F5
  lookup=$(wait_window '选择读者类别')
  expect_focus_back "$lookup"
  key Return
  wait_id_gone "$lookup"
  expect_focus_back "$E2E_READER_EDITOR"
}

# ------------------------------------------------------------ the label window

# Logs Admin in and opens 打印条码书标 from the main menu; E2E_LABELS is its
# window, with the keyboard in its prefix box.
open_label_window() {
  start_program
  login Admin ''
  menu 1 11
  E2E_LABELS=$(wait_window '打印条码书标')
  expect_focus_back "$E2E_LABELS"
}

# Labels A0098 and A0099, one each: 前缀, 号码从, 到, then past the two radio
# buttons (条形码 stays selected) onto 生成, which makes them.
make_labels_a0098_a0099() {
  type_text 'A'
  key Tab
  type_text '0098'
  key Tab
  type_text '0099'
  key Tab Tab Tab Tab space
  no_box_within 1
}

# Space on 打印 (which has the keyboard) and the PDF printer, into
# $E2E_SCRATCH/labels.pdf (E2E_LABELS_PDF); sets code_y to the top of the
# code A0098 printed under its bars, in points from the top of the page
# (empty when it is not there).
E2E_LABELS_PDF="$E2E_SCRATCH/labels.pdf"
print_labels() {
  rm -f "$E2E_LABELS_PDF"
  key space
  print_dialog_to_pdf "$E2E_LABELS" "$E2E_LABELS_PDF"
  code_y=$(pdftotext -bbox "$E2E_LABELS_PDF" - | grep '<word .*>A0098</word>' | head -n 1 |
    sed 's/.*yMin="\([0-9.]*\)".*/\1/')
}

# From 打印, Tab and Space on 报表设计, the next button: the first engine's
# designer on the label template; E2E_LABEL_DESIGNER is its window.
open_label_designer() {
  key Tab space
  E2E_LABEL_DESIGNER=$(wait_window '设计器 - PrintBar.rmf')
  sleep 1
}

# Ctrl+S in the designer $1 and 文件 ▸ 退出 (saved, so nothing is asked);
# the keyboard goes back to the window $2 that opened it.
save_and_leave_designer() {
  key ctrl+s
  sleep 0.5
  key alt+f x
  wait_id_gone "$1"
  expect_focus_back "$2"
}

# Escape closes the label window; the keyboard goes back to the main window.
close_label_window() {
  key Escape
  wait_id_gone "$E2E_LABELS"
  expect_focus_back "$E2E_MAIN"
}

# ------------------------------------------------------------ windows

# Qt adds the program's name to every window title ("信息 — Quillory…"):
# a title matches with or without it.
title_re() { echo "^${1}( — .*)?\$"; }

# Prints the id of the visible window whose title is $1, waiting up to $2
# seconds (default 15).
wait_window() {
  local title=$1 timeout=${2:-30} end ids
  end=$(deadline "$timeout")
  while before "$end"; do
    ids=$(xdotool search --onlyvisible --name "$(title_re "$title")" 2>/dev/null || true)
    if [ -n "$ids" ]; then
      echo "$ids" | tail -n 1
      return 0
    fi
    [ -z "$E2E_PID" ] || kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended while waiting for '$title'"
    sleep 0.1
  done
  fail "no window '$title' within ${timeout}s"
}

# Like wait_window, for a dialog window of the program's own (a message
# box, a file dialog): the main window may carry the same title, and so may
# the window that opened the dialog, given as $2.
wait_dialog() {
  local title=$1 opener=${2:-} timeout=30 end w
  end=$(deadline "$timeout")
  while before "$end"; do
    for w in $(xdotool search --onlyvisible --name "$(title_re "$title")" 2>/dev/null || true); do
      [ "$w" != "$opener" ] || continue
      if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
        echo "$w"
        return 0
      fi
    done
    [ -z "$E2E_PID" ] || kill -0 "$E2E_PID" 2>/dev/null || fail "the program ended while waiting for '$title'"
    sleep 0.1
  done
  fail "no dialog '$title' within ${timeout}s"
}

# Waits until window $1 is no longer shown.
wait_id_gone() {
  local id=$1 timeout=${2:-30} end
  end=$(deadline "$timeout")
  while before "$end"; do
    xwininfo -id "$id" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  fail "window $id ('$(xdotool getwindowname "$id" 2>/dev/null)') still shown after ${timeout}s"
}

# Waits until no visible window has the title $1.
wait_window_gone() {
  local title=$1 timeout=${2:-30} end
  end=$(deadline "$timeout")
  while before "$end"; do
    xdotool search --onlyvisible --name "$(title_re "$title")" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$title' still shown after ${timeout}s"
}

# Clicks the left button at ($2,$3) inside window $1 (the form's own
# coordinates: without a window manager the window has no frame).
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.1
}

# Fails if the program shows a message box within $1 seconds.
no_box_within() {
  local end n
  end=$(deadline "$1")
  while before "$end"; do
    n=$(grep -c '^dialog-shown' "$E2E_LOG" || true)
    [ "$n" -gt "$E2E_SHOWN" ] && fail "unexpected box: $(grep '^dialog-shown' "$E2E_LOG" | tail -n 1)"
    sleep 0.1
  done
}

key() { xdotool key --delay 40 "$@"; }

# The code $1 and its Enter as a scanner types them: one burst, a few
# milliseconds a key. A pause ends a code, and two calls of xdotool leave
# one as long as a busy machine takes to start the second.
scan_code() {
  local keys=() i
  for ((i = 0; i < ${#1}; i++)); do keys+=("${1:i:1}"); done
  xdotool key --delay 5 "${keys[@]}" Return
}

# A character the keyboard has no key for (the Chinese of a title, a name)
# is given a spare key of its own for the rest of the story before it is
# typed. Left to itself xdotool binds one for each press and takes it away
# after a delay, and a busy program that reads the keyboard map only after
# that gets no character. A key that stays bound is read whenever the
# program reads the map; and no key is bound twice, or a program that reads
# the map late would read the second character for the first.
declare -A E2E_KEY_OF=()
E2E_SPARE_KEYS=()
bind_keys_for() {
  local text=$1 ch i code
  for ((i = 0; i < ${#text}; i++)); do
    ch=${text:i:1}
    [[ $ch == [[:ascii:]] ]] && continue
    [ -n "${E2E_KEY_OF[$ch]:-}" ] && continue
    # The keys with nothing on them, read before the first is bound.
    [ ${#E2E_KEY_OF[@]} -eq 0 ] &&
      mapfile -t E2E_SPARE_KEYS < <(xmodmap -pke | awk 'NF == 3 && $3 == "=" {print $2}')
    [ ${#E2E_SPARE_KEYS[@]} -gt 0 ] || fail "no spare key left to type '$ch'"
    code=${E2E_SPARE_KEYS[0]}
    E2E_SPARE_KEYS=("${E2E_SPARE_KEYS[@]:1}")
    xmodmap -e "keycode $code = $(printf 'U%04X' "'$ch")" || fail "could not bind '$ch' to key $code"
    E2E_KEY_OF[$ch]=$code
  done
}
type_text() {
  bind_keys_for "$1"
  xdotool type --delay 30 "$1"
}

# The main window: its title is the library's name once somebody logged in.
MAIN_TITLE='端到端测试图书馆'
APP_TITLE='Quillory图书馆管理系统'

# The window $1 should have the keyboard: a dialog that was just shown, or
# the window that opened a dialog that just closed. Without a window manager
# only the program itself can give it, so a keyboard left elsewhere is the
# program's fault, as a librarian would find it. The focus comes when the
# program and the X server get round to it, which on a busy machine is
# seconds: only a keyboard that never comes fails, after half a minute.
expect_focus_back() {
  local want=$1 got end
  end=$(deadline 30)
  while before "$end"; do
    got=$(xdotool getwindowfocus 2>/dev/null || true)
    [ "$got" = "$want" ] && return 0
    sleep 0.05
  done
  fail "the keyboard is on '$(xdotool getwindowname "$got" 2>/dev/null || echo "$got")', not on '$(xdotool getwindowname "$want")'"
}

# Enter, box after box, until the condition dialog $1 confirms and closes.
# A busy program may take seconds over a box: only a dialog that Enter
# never closes fails, after a minute.
enter_through() {
  local dlg=$1 end
  end=$(deadline 60)
  while before "$end"; do
    key Return
    sleep 0.2
    xwininfo -id "$dlg" 2>/dev/null | grep -q 'IsViewable' || return 0
  done
  fail "Enter through the condition did not confirm it"
}

# Presses the keys $@ that open a menu (alt+p) and waits until the menu's
# window is shown: keys sent before that go to the window under it. A menu
# is a window of the program's that no window manager may place
# (override-redirect).
open_menu() {
  key "$@"
  menu_is_shown 30 || fail "no menu shown after $*"
}

# Whether a menu of the program's is shown, waiting up to $1 seconds.
menu_is_shown() {
  local end w
  end=$(deadline "$1")
  while before "$end"; do
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null || true); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
    done
    sleep 0.05
  done
  return 1
}

# Waits until no menu or list of the program's is shown; fails after $1
# seconds (30 when not given).
wait_no_menu() {
  local end w shown
  end=$(deadline "${1:-30}")
  while before "$end"; do
    shown=0
    for w in $(xdotool search --onlyvisible --pid "$E2E_PID" '' 2>/dev/null || true); do
      xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && shown=1
    done
    [ "$shown" = 0 ] && return 0
    sleep 0.05
  done
  fail "a menu or list stayed open"
}

# Runs item $2 (counted from 1, separators not counted) of menu $1 of the
# main menu bar, from the keyboard: Alt, arrows, Enter.
menu() {
  local top=$1 item=$2 keys=() i
  expect_focus_back "$E2E_MAIN"
  key alt
  for ((i = 1; i < top; i++)); do keys+=(Right); done
  keys+=(Down)
  for ((i = 1; i < item; i++)); do keys+=(Down); done
  key "${keys[@]}" Return
}

# ------------------------------------------------------------ message boxes

# Sets E2E_BOX_LINE to the next message box the program showed, from its log
# ("dialog-shown<TAB>caption<TAB>text", line breaks written as \n).
next_box_line() {
  local timeout=${1:-30} end n
  end=$(deadline "$timeout")
  while before "$end"; do
    n=$(grep -c '^dialog-shown' "$E2E_LOG" || true)
    if [ "$n" -gt "$E2E_SHOWN" ]; then
      E2E_SHOWN=$((E2E_SHOWN + 1))
      E2E_BOX_LINE=$(grep '^dialog-shown' "$E2E_LOG" | sed -n "${E2E_SHOWN}p")
      return 0
    fi
    sleep 0.1
  done
  fail "no message box shown within ${timeout}s"
}

# Waits for the box $1 that says exactly $2 and has the keyboard, and leaves
# it unanswered: E2E_BOX is its window.
wait_box() {
  local text
  E2E_BOX=$(wait_dialog "$1")
  next_box_line
  text=$(printf '%s' "$E2E_BOX_LINE" | cut -f3-)
  [ "$text" = "$2" ] || fail "box '$1' says '$text', expected '$2'"
  expect_focus_back "$E2E_BOX"
}

# Waits until the box $1, which keeps what a scanner types at a desk, holds
# the keys $2 ("B001{Return}") and takes an answer again: the program writes
# so to its log, and a key pressed after that is the person's answer.
wait_box_ready() {
  local line end
  line=$(printf 'dialog-ready\t%s\t%s' "$1" "$2")
  end=$(deadline 30)
  while before "$end"; do
    grep -qxF "$line" "$E2E_LOG" && return 0
    sleep 0.1
  done
  fail "the box '$1' never took an answer again holding '$2'"
}

# Waits for the message box titled $1, checks that its text contains $2,
# gives it the keyboard and answers with the keys $3 (default Return).
# Prints the text.
answer_box() {
  local caption=$1 want=$2 keys=${3:-Return} id line text
  id=$(wait_dialog "$caption")
  next_box_line
  line=$E2E_BOX_LINE
  text=$(printf '%s' "$line" | cut -f3-)
  [ "$(printf '%s' "$line" | cut -f2)" = "$caption" ] || fail "box '$caption' expected, shown: $line"
  case "$text" in
  *"$want"*) ;;
  *) fail "box '$caption' says '$text', expected '$want'" ;;
  esac
  say "box [$caption] $text -> $keys"
  expect_focus_back "$id"
  # shellcheck disable=SC2086
  key $keys
  wait_id_gone "$id"
  E2E_LAST_BOX=$text
}

# Waits for the file dialog titled $1, types the file name $2 into its name
# box (which has the keyboard; none keeps the name the program offers) and
# presses Enter. $3: the window that opened it, when it has the same title.
answer_file_dialog() {
  local title=$1 name=$2 opener=${3:-} id
  id=$(wait_dialog "$title" "$opener")
  next_box_line
  [ "$(printf '%s' "$E2E_BOX_LINE" | cut -f2)" = "$title" ] || fail "file dialog '$title' expected, shown: $E2E_BOX_LINE"
  say "file dialog [$title] $(printf '%s' "$E2E_BOX_LINE" | cut -f3) <- $name"
  E2E_FILE_DIALOG=$id
  expect_focus_back "$id"
  if [ -n "$name" ]; then
    key ctrl+a
    type_text "$name"
  fi
  key Return
  wait_id_gone "$id"
}

# ------------------------------------------------------------ login

# Logs in as $1 with password $2 and confirms the business date, leaving
# the main window with the keyboard. $3, if given, is the business date
# (yyyy-MM-dd) typed into the date box.
login() {
  local user=$1 password=$2 day=${3:-} id
  id=$(wait_window '用户登陆' 30)
  expect_focus_back "$id"
  choose_operator "$user"
  key Return
  key Return # the read-only name box passes on to the password
  type_text "$password"
  key Return Return
  wait_window_gone '用户登陆'
  confirm_business_date "$day"
  say "logged in as $user"
}

# The business date asked after a login, confirmed (with the date $1 typed
# first, if given); the main window then shows with the keyboard: E2E_MAIN.
confirm_business_date() {
  local day=${1:-} id
  id=$(wait_window '业务日期')
  expect_focus_back "$id"
  [ -z "$day" ] || set_date "$day"
  key Return Return
  wait_window_gone '业务日期'
  E2E_MAIN=$(wait_window "$MAIN_TITLE")
  expect_focus_back "$E2E_MAIN"
}

# In the login dialog $1, a click on the 用户编号 box, which stands at the
# dialog's top right (its own coordinates: no window manager frames it),
# opens the box's list.
open_operator_list() {
  click_in "$1" 190 28
  menu_is_shown 30 || fail "the click on 用户编号 opened no list"
}

# The 用户编号 box of the login dialog $1 as it shows (the box alone: 160
# by 20 pixels at 110,18 of the dialog), written as the picture $2. A
# pick-only box has no text a person can copy: what it shows is read by
# setting it beside a picture of the same box taken before. So that the
# two differ only in what the box holds, the keyboard and the pointer go
# first to the name box below it (the keyboard stays there), the pointer
# passing over the box: a box whose list closed as the pointer left it
# still shows the pointer over it until the pointer comes and goes again.
operator_box_picture() {
  xdotool mousemove --window "$1" 190 28
  sleep 0.2
  click_in "$1" 190 60
  sleep 0.3
  import -window "$1" -crop 160x20+110+18 +repage "$2"
}

# Dark (text) pixels in the rectangle w h x y ($2..$5) of window $1 as it
# shows now.
window_ink() {
  import -window "$1" -crop "$2x$3+$4+$5" +repage png:- 2>/dev/null |
    convert - -colorspace Gray -threshold 50% -format '%[fx:int(w*h*(1-mean)+0.5)]' info: 2>/dev/null
}

# Waits until the rectangle w h x y ($2..$5) of window $1 shows text (a few
# dark pixels): what a person waits to see before they click it. $6 says
# what the text is.
wait_ink() {
  local end n=0
  end=$(deadline 30)
  while before "$end"; do
    n=$(window_ink "$1" "$2" "$3" "$4" "$5")
    [ "${n:-0}" -gt 10 ] && return 0
    sleep 0.1
  done
  fail "no $6 shown within 30s (ink $n)"
}

# Whether the pictures $1 and $2 are the same, pixel for pixel.
same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = "0" ]
}

# 确定 of the login dialog $1, at its bottom left: the pointer on it.
point_at_login_ok() { xdotool mousemove --window "$1" 97 144; }

# A person's click on 确定 of the login dialog $1: the button goes down,
# and up a moment later.
click_login_ok() {
  point_at_login_ok "$1"
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

# Types the date $1 (yyyy-MM-dd) into the date box that has the keyboard:
# from its first field, the separators move on to the next field.
set_date() {
  key Home
  type_text "$1"
}

# 更换操作员: the login dialog again, without the business date.
relogin() {
  local id
  id=$(wait_window '用户登陆')
  expect_focus_back "$id"
  choose_operator "$1"
  key Return Return
  type_text "$2"
  key Return Return
  wait_window_gone '用户登陆'
  expect_focus_back "$E2E_MAIN"
  say "operator now $1"
}

# The operator box is a drop-down list: the code typed into it chooses
# its operator.
choose_operator() { type_text "$1"; }

# ------------------------------------------------------------ checks

expect_eq() {
  local what=$1 got=$2 want=$3
  [ "$got" = "$want" ] || fail "$what: got '$got', expected '$want'"
  say "ok: $what = $got"
}

# Waits until the query $1 returns $2 (a save may still be committing, on a
# busy machine for seconds).
expect_db() {
  local query=$1 want=$2 got="" end
  end=$(deadline 30)
  while before "$end"; do
    got=$(sql "$query" 2>/dev/null || true)
    [ "$got" = "$want" ] && { say "ok: $query -> $(echo "$got" | tr '\n' ' ')"; return 0; }
    sleep 0.1
  done
  fail "database: $query -> '$got', expected '$want'"
}

done_story() {
  say "PASS in $(elapsed)s"
}

make_fixture

# Logs Admin in and opens 图书编目 (Ctrl+F2), whose list the designer
# stories print and design.
open_book_catalogue_as_admin() {
  start_program
  login Admin ''
  key ctrl+F2 # 图书编目
  sleep 1
  expect_focus_back "$E2E_MAIN"
}

# The open book list's 打印 ▸ 报表设计, the third item; sets des to the
# designer's window.
open_book_list_designer() {
  open_menu alt+p
  key Down Down Down Return
  des=$(wait_window '设计器 - BookData.rmf')
  sleep 1
}

# The open list's 打印 ▸ 报表打印 (the menu opens with no item chosen:
# 报表预览, 报表打印) on the PDF printer, into the file $1.
print_list_report_to_pdf() {
  rm -f "$1"
  open_menu alt+p
  key Down Down Return
  print_dialog_to_pdf "$E2E_MAIN" "$1"
}

# The pages of the open list's report printed on the PDF printer into $1:
# E2E_PAGES.
print_list_report_pages() {
  print_list_report_to_pdf "$1"
  E2E_PAGES=$(pdfinfo "$1" | awk '/^Pages:/ {print $2}')
  [ -n "$E2E_PAGES" ] || fail "no page count in the printed list $1"
}

# The page tabs of the designer $des stand in a strip above the horizontal
# ruler; right of the first tab ("页1") the strip is bare ground unless a
# second tab stands there. Prints the number of colours seen there.
designer_second_tab_colours() {
  import -window "$des" "$E2E_SCRATCH/designer.png"
  convert "$E2E_SCRATCH/designer.png" -crop "80x14+60+126" +repage -format '%k' info:
}

# Waits until the designer $des shows $1 page tabs (1 or 2): a tab comes
# and goes once the designer has taken the click or drag and painted.
wait_tabs() {
  local want=$1 end seen
  end=$(deadline 30)
  while before "$end"; do
    seen=$(designer_second_tab_colours)
    { [ "$want" = 1 ] && [ "$seen" = 1 ]; } || { [ "$want" = 2 ] && [ "$seen" -gt 1 ]; } && return 0
    sleep 0.1
  done
  fail "the designer shows no $want page tab(s)"
}

# A sub-report drawn in the designer $des: the sub-report tool (the object
# bar holds the arrow and eight object tools, 26 pixels apart after the
# bar's handle and a separator, the sub-report the fifth of them), then a
# drag on the page below the bands. Its page shows at once as a second tab.
place_subreport_below_the_bands() {
  local page_x=24 page_y=174 step placed
  xdotool mousemove --window "$des" 159 109 click 1
  sleep 0.3
  xdotool mousemove --window "$des" $((page_x + 200)) $((page_y + 420)) mousedown 1
  for step in 1 2 3 4; do
    sleep 0.1
    xdotool mousemove --window "$des" $((page_x + 200 + step * 30)) $((page_y + 420 + step * 8))
  done
  sleep 0.1
  xdotool mouseup 1
  wait_tabs 2
  placed=$(designer_second_tab_colours)
  say "ok: a second tab for the sub-report ($placed colours where the ground was bare)"
}

# The designer $des saved and left; opened again on the saved file it has
# one tab, and the list printed into $1 has $2 pages, as before the design.
saved_template_prints_as_before() {
  save_and_leave_designer "$des" "$E2E_MAIN"
  open_book_list_designer
  expect_eq "one tab in the saved template" "$(designer_second_tab_colours)" 1
  key alt+f x
  wait_id_gone "$des"
  expect_focus_back "$E2E_MAIN"
  print_list_report_pages "$1"
  say "pages printed: $2 before, $E2E_PAGES after"
  expect_eq "the list prints as many pages as before the sub-report" "$E2E_PAGES" "$2"
}
