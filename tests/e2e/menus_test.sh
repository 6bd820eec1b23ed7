#!/usr/bin/env bash
# The pop-up menus and the tips bar of the real calculator: the right button on the pad opens
# the edit menu, whose 全选 and 复制 put the pad on the clipboard; the toolbar's help item opens
# the help menu, whose 帮助 writes the help text into the pad; a click on the tips bar copies its
# text into the cursor's line.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
rm -f "$dir/计算器.设"
e2e_picture_background "$dir"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_ready "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
read -r _ _ width height < <(e2e_geometry "$w")
e2e_voice_readout_off "$app" "$w" || { e2e_check "the voice readout is switched off" false; e2e_finish; exit 1; }

xdotool mousemove --window "$w" 100 56 click 1
xdotool type --delay 60 "6*7"
e2e_enter 42
e2e_set_clipboard 'other'

# Edit menu: 撤消 重做 | 剪切 复制 粘贴 删除 | 全选 全部清空. The second click is a little away from
# the first, so that the two do not make a double click.
xdotool mousemove --window "$w" 150 150 click 3
e2e_check "the edit menu's 全选 is picked" e2e_menu_pick "$app" "$w" 7
xdotool mousemove --window "$w" 160 160 click 3
e2e_check "the edit menu's 复制 is picked" e2e_menu_pick "$app" "$w" 4
e2e_wait_clipboard 10 "6×7=42"
e2e_check "the edit menu's 全选 and 复制 copy the pad (got '$(e2e_clipboard)')" [ "$(e2e_clipboard)" = "6×7=42" ]

# The toolbar's help item: 帮助 | 关于Vexilo.
xdotool mousemove --window "$w" 398 37 click 1
e2e_menu_pick "$app" "$w" 1
text=$(e2e_pad_text)
first=${text%%$'\n'*}
e2e_check "the help menu's 帮助 writes the help text (first line '$first')" [ "$first" = "Vexilo_Orvanta，计算板表达式计算器软件" ]
e2e_check "the help text has nine lines" [ "$(printf '%s\n' "$text" | wc -l)" -eq 9 ]
xdotool key ctrl+z
xdotool key ctrl+z
text=$(e2e_pad_text)
e2e_check "Ctrl+Z brings the pad back from under the help text (got '$text')" [ "$text" = "6×7=42" ]

# The tips bar: with the cursor after "Sq" it lists Sqr; a click appends that text to the line.
xdotool key ctrl+k
xdotool type --delay 60 "2+Sq"
xdotool mousemove --window "$w" 120 $((height - 8)) click 1
text=$(e2e_pad_text)
e2e_check "a click on the tips bar appends its text (got '$text')" [ "$text" = "2＋Sq行1,列5  函数：,SQR" ]

xdotool mousemove --window "$w" 100 150 click 1
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10
e2e_finish
