#!/usr/bin/env bash
# Saving the pad to a text file and opening one in the real calculator, through its file
# dialogs: Ctrl+S and a typed name writes the lines in code page 936 with CR LF and ".TXT"
# appended; Ctrl+O and a typed path loads a file into the pad, and Ctrl+Z brings back the pad it
# replaced; a file named in lower case opens too; the toolbar's open item opens the dialog.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
rm -f "$dir/计算器.设"
mkdir -p "$dir/文件夹"
e2e_picture_background "$dir"
printf '7+8\r\n3*3\r\n' >"$dir/文件夹/lower.txt"
e2e_spare_keys "二乘三"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_ready "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
read -r _ _ width _ < <(e2e_geometry "$w")
e2e_voice_readout_off "$app" "$w" || { e2e_check "the voice readout is switched off" false; e2e_finish; exit 1; }

# The file dialog of the program that has the focus now (another window than the main one);
# sets dialog to its id.
dialog=
dialog_open() {
  _focus_on_dialog() {
    local f
    f=$(xdotool getwindowfocus 2>/dev/null)
    [ -n "$f" ] && [ "$f" != "$w" ] && e2e_windows "$app" | grep -qx "$f" && dialog=$f
  }
  wait_for 10 _focus_on_dialog
}
# Gives a path to the dialog that has the focus and confirms it; the dialog closes and the main
# window has the keyboard again. The path is pasted into the name box: typed, a character can
# be lost when the box's completion list opens under it.
answer_dialog() {
  e2e_set_clipboard "$1"
  xdotool key ctrl+a ctrl+v Return
  e2e_check "the dialog closes" e2e_wait_gone "$app" "$dialog"
  e2e_check "the main window has the keyboard again" e2e_wait_focus "$w"
}

xdotool mousemove --window "$w" 100 56 click 1
xdotool type --delay 60 "12*12"
e2e_enter 144
xdotool type --delay 80 "二乘三"
e2e_enter 6

xdotool key ctrl+s
e2e_check "Ctrl+S opens the save dialog" dialog_open
answer_dialog "$dir/文件夹/记录"
saved="$dir/文件夹/记录.TXT"
e2e_check "the pad is saved as 记录.TXT" wait_for_file 10 "$saved"
expected=$(printf '12×12=144\r\n二×三=6\r\n' | iconv -f UTF-8 -t GBK | od -An -tx1)
e2e_check "the file holds the two lines in code page 936, each ended by CR LF" [ "$(od -An -tx1 <"$saved")" = "$expected" ]

# Another pad, then the file opened over it.
xdotool key ctrl+k
xdotool type --delay 60 "999"
xdotool key ctrl+o
e2e_check "Ctrl+O opens the open dialog" dialog_open
answer_dialog "$saved"
text=$(e2e_pad_text)
e2e_check "the opened file fills the pad (got '$text')" [ "$text" = $'12×12=144\n二×三=6' ]
# Ctrl+A took a snapshot of its own; two undos go back to the pad the file replaced.
xdotool key ctrl+z
xdotool key ctrl+z
text=$(e2e_pad_text)
e2e_check "Ctrl+Z brings back the pad the file replaced (got '$text')" [ "$text" = "999" ]

# The toolbar's first item opens the dialog too; a file named in lower case opens.
xdotool mousemove --window "$w" 100 120 click 1
xdotool mousemove --window "$w" 14 37 click 1
e2e_check "the toolbar's open item opens the open dialog" dialog_open
answer_dialog "$dir/文件夹/lower.txt"
text=$(e2e_pad_text)
e2e_check "lower.txt opens (got '$text')" [ "$text" = $'7+8\n3*3' ]

# A cancelled dialog changes nothing.
xdotool mousemove --window "$w" 100 120 click 1
xdotool key ctrl+o
e2e_check "Ctrl+O opens the dialog again" dialog_open
xdotool key Escape
e2e_check "Escape closes the dialog" e2e_wait_gone "$app" "$dialog"
e2e_check "the main window has the keyboard again" e2e_wait_focus "$w"
text=$(e2e_pad_text)
e2e_check "a cancelled dialog leaves the pad (got '$text')" [ "$text" = $'7+8\n3*3' ]

xdotool mousemove --window "$w" 100 120 click 1
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10
e2e_finish
