#!/usr/bin/env bash
# Opening what is no text file through the open dialog of the real calculator (/dev/zero, which
# never ends): a message says the file cannot be read, the pad stays as it was, and the program
# goes on and keeps its pad when it is closed. A screenshot of the message goes to the build
# folder as open-device.png.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
e2e_picture_background "$dir"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_ready "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
wait_for 10 test -s "$settings"
eval "$(xdotool getwindowgeometry --shell "$w")"
width=$WIDTH

clipboard_is() { [ "$(e2e_clipboard)" = "$1" ]; }
focus_is_main() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$w" ]; }
# Another window of the program has the focus (a dialog or a message box).
other_window_focused() {
  local f
  f=$(xdotool getwindowfocus 2>/dev/null)
  [ -n "$f" ] && [ "$f" != "$w" ] && xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -qx "$f"
}
pad_copied_is() {
  xdotool key ctrl+a ctrl+c
  wait_for 3 clipboard_is "$1"
}

# The pad drops keys while a result is read aloud: the readout is switched off first.
e2e_voice_readout_off "$app" "$w" || { e2e_check "the voice readout is switched off" false; e2e_finish; exit 1; }
xdotool mousemove --window "$w" 100 56 click 1
wait_for 5 focus_is_main
xdotool type --delay 40 "1+1"
xdotool key Return
e2e_check "1+1 evaluates" wait_for 10 clipboard_is "2"

xdotool key ctrl+o
e2e_check "Ctrl+O opens the open dialog" wait_for 10 other_window_focused
dialog=$(xdotool getwindowfocus)
xdotool type --delay 40 "/dev/zero"
xdotool key Return
gone() { ! xdotool search --onlyvisible --pid "$app" 2>/dev/null | grep -qx "$1"; }
e2e_check "the dialog closes" wait_for 10 gone "$dialog"
e2e_check "a message comes up" wait_for 10 other_window_focused
message=$(xdotool getwindowfocus)
shot="${VEXILO_BUILD_DIR:-$E2E_TMP}/open-device.png"
e2e_screenshot "$shot"
echo "screenshot: $shot"
e2e_check "the calculator still runs" kill -0 "$app"
xdotool key Return
e2e_check "the message closes" wait_for 10 gone "$message"
xdotool mousemove --window "$w" 100 120 click 1
e2e_check "the pad is as it was" pad_copied_is "1＋1=2"

xdotool mousemove --window "$w" $((width - 25)) 10 click 1
if e2e_wait_exit "$app" 10; then wait "$app"; status=$?; else status="still running"; fi
e2e_check "the close button ends the program" test "$status" != "still running"
e2e_check "the program ended normally (status $status)" test "$status" = 0
e2e_check "the settings file holds the pad" grep -aqF "$(printf '1＋1=2' | iconv -f UTF-8 -t GBK)" "$settings"
e2e_finish
