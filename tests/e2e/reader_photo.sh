#!/usr/bin/env bash
# A reader's photo is linked as a librarian does it: in the reader editor a
# click on 连接相片 opens the open dialog on the "Bmp" folder, which lists
# the JPEG there; a click on it and 打开 take it, and the save stores its
# path with the new reader.
source "$(dirname "$0")/lib.sh"

photo="$E2E_APP/Bmp/张三.jpg"
mkdir -p "$E2E_APP/Bmp"
convert -size 90x120 xc:'#3060c0' "$photo"
echo 'not a photo' >"$E2E_APP/Bmp/说明.txt"

start_program
login Admin ''
fill_new_reader R700 'Photo Reader'
editor=$E2E_READER_EDITOR

# 连接相片 takes no keyboard: a click, below the photo frame at the right.
click_in "$editor" 535 184
dialog=$(wait_dialog '查找相片' "$editor")
next_box_line
expect_focus_back "$dialog"
# The dialog shows its files in detail (the button at the right of its
# folder bar), the first (here the only one listed) under the column
# titles once the folder, read in the background, is listed; a click
# picks it and 打开 takes it.
click_in "$dialog" 577 22
wait_ink "$dialog" 120 10 115 66 "file listed in the photo folder"
[ -z "${E2E_SCREENS:-}" ] || import -window "$dialog" "$E2E_SCREENS/e2e-reader-photo-dialog.png"
click_in "$dialog" 135 71
click_in "$dialog" 548 358
wait_id_gone "$dialog"
expect_focus_back "$editor"
key alt+s
wait_id_gone "$editor"
expect_db "select Name, Photo from Readerinfo where Code='R700'" "Photo Reader|$photo"
done_story
