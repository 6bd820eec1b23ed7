#!/usr/bin/env bash
# Typing into the real calculator: an expression and Enter put the result on the clipboard and
# into the pad, also while the voice readout is on, after which the pad takes keys again;
# Chinese number words and full-width characters are calculated as well; Ctrl+Z takes the last
# Enter back; the settings menu from the toolbar switches the input replacement off, after which
# the pad keeps what was typed; the pad is in the settings file after closing. A screenshot of a
# pad with several results goes to the build folder as pad.png.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
e2e_picture_background "$dir"
e2e_spare_keys "一加二" "１＋２×（３－１）"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_ready "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
read -r wx wy width height < <(e2e_geometry "$w")

xdotool mousemove --window "$w" 100 56 click 1

# The first result is read aloud (silently here), the pad disabled meanwhile. The readout is then
# switched off: nothing outside the program shows when a readout is over, and the pad drops the
# keys typed while it lasts.
xdotool type --delay 60 "1+2*3"
e2e_check "1+2*3 and Enter put 7 on the clipboard (got '$(e2e_enter 7; e2e_clipboard)')" [ "$(e2e_clipboard)" = "7" ]
e2e_check "the settings menu switches the voice readout off" e2e_voice_readout_off "$app" "$w"

xdotool type --delay 80 "一加二"
e2e_check "一加二 and Enter give 3 (got '$(e2e_enter 3; e2e_clipboard)')" [ "$(e2e_clipboard)" = "3" ]

xdotool type --delay 80 "１＋２×（３－１）"
e2e_check "full-width １＋２×（３－１） gives 5 (got '$(e2e_enter 5; e2e_clipboard)')" [ "$(e2e_clipboard)" = "5" ]

xdotool type --delay 60 "2/8"
e2e_check "2/8 gives 0.25 (got '$(e2e_enter 0.25; e2e_clipboard)')" [ "$(e2e_clipboard)" = "0.25" ]

shot="${VEXILO_BUILD_DIR:-$E2E_TMP}/pad.png"
import -window root -crop "$((width + 40))x$((height + 40))+$((wx - 20))+$((wy - 20))" "$shot" 2>/dev/null
echo "screenshot: $shot"

# Ctrl+Z takes the last Enter back: the result goes and 2÷8 stands alone on its line.
xdotool key ctrl+z
text=$(e2e_pad_text)
e2e_check "the pad holds the lines and Ctrl+Z took the last result back (got '$text')" \
  [ "$text" = $'1＋2×3=7\n一＋二=3\n１＋２×(３－１)=5\n2÷8' ]
xdotool key ctrl+k

# The toolbar's settings item pops up the settings menu; its eighth item is 输入替换.
xdotool mousemove --window "$w" 355 37 click 1
e2e_check "the settings menu switches the input replacement off" e2e_menu_pick "$app" "$w" 8
xdotool mousemove --window "$w" 100 56 click 1
xdotool type --delay 60 "1+2*3"
e2e_enter 7
text=$(e2e_pad_text)
e2e_check "without input replacement the pad keeps 1+2*3=7 (got '$text')" [ "$text" = "1+2*3=7" ]

# Close through the frame's close button; the pad is kept in the settings file.
xdotool mousemove --window "$w" 100 200 click 1
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10
e2e_check "the settings file holds the line 1+2*3=7" grep -aq "1+2\*3=7" "$settings"
e2e_finish
