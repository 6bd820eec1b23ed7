#!/usr/bin/env bash
# Typing into the real calculator: an expression and Enter put the result on the clipboard and
# into the pad; Chinese number words and full-width characters are calculated as well; Ctrl+Z
# takes the last Enter back; the settings menu from the toolbar switches the input replacement
# off, after which the pad keeps what was typed; the pad is in the settings file after closing.
# A screenshot of a pad with several results goes to the build folder as pad.png.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
mkdir -p "$dir/皮肤"
printf '[设置]\r\n背景=sky.jpg\r\n' | iconv -f UTF-8 -t GBK >"$dir/皮肤/配置.INI"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_window "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$w")"
width=$WIDTH; height=$HEIGHT; wx=$X; wy=$Y

# The pad's text as a copy of everything in it (Ctrl+A, Ctrl+C).
pad_text() {
  xdotool key ctrl+a
  sleep 0.2
  xdotool key ctrl+c
  sleep 0.3
  e2e_clipboard
}
clipboard_is() { [ "$(e2e_clipboard)" = "$1" ]; }
pad_is() { [ "$(pad_text)" = "$1" ]; }
enter() {
  xdotool key Return
  # The result is read aloud (silently here) with the pad disabled until the readout ends.
  sleep 0.8
}

xdotool mousemove --window "$w" 100 56 click 1
sleep 0.3

xdotool type --delay 60 "1+2*3"
enter
e2e_check "1+2*3 and Enter put 7 on the clipboard (got '$(e2e_clipboard)')" clipboard_is "7"

xdotool type --delay 80 "一加二"
enter
e2e_check "一加二 and Enter give 3 (got '$(e2e_clipboard)')" clipboard_is "3"

xdotool type --delay 80 "１＋２×（３－１）"
enter
e2e_check "full-width １＋２×（３－１） gives 5 (got '$(e2e_clipboard)')" clipboard_is "5"

xdotool type --delay 60 "2/8"
enter
e2e_check "2/8 gives 0.25 (got '$(e2e_clipboard)')" clipboard_is "0.25"

shot="${VEXILO_BUILD_DIR:-$E2E_TMP}/pad.png"
import -window root -crop "$((width + 40))x$((height + 40))+$((wx - 20))+$((wy - 20))" "$shot" 2>/dev/null
echo "screenshot: $shot"

# Ctrl+Z takes the last Enter back: the result goes and 2÷8 stands alone on its line.
xdotool key ctrl+z
sleep 0.3
text=$(pad_text)
e2e_check "the pad holds the lines and Ctrl+Z took the last result back (got '$text')" \
  [ "$text" = $'1＋2×3=7\n一＋二=3\n１＋２×(３－１)=5\n2÷8' ]
xdotool key ctrl+k
sleep 0.3

# The toolbar's settings item pops up the settings menu; its eighth item is 输入替换.
xdotool mousemove --window "$w" 355 37 click 1
sleep 0.5
for _ in 1 2 3 4 5 6 7 8; do xdotool key Down; sleep 0.05; done
xdotool key Return
sleep 0.5
xdotool mousemove --window "$w" 100 56 click 1
sleep 0.3
xdotool type --delay 60 "1+2*3"
enter
text=$(pad_text)
e2e_check "without input replacement the pad keeps 1+2*3=7 (got '$text')" [ "$text" = "1+2*3=7" ]

# Close through the frame's close button; the pad is kept in the settings file.
xdotool mousemove --window "$w" 100 200 click 1
sleep 0.3
xdotool mousemove --window "$w" $((width - 25)) 10
sleep 0.3
xdotool click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10
e2e_check "the settings file holds the line 1+2*3=7" grep -aq "1+2\*3=7" "$settings"
e2e_finish
