#!/usr/bin/env bash
# The pop-up menus and the tips bar of the real calculator: the right button on the pad opens
# the edit menu, whose 全选 and 复制 put the pad on the clipboard; the toolbar's help item opens
# the help menu, whose 帮助 writes the help text into the pad; a click on the tips bar copies its
# text into the cursor's line.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
rm -f "$dir/计算器.设"
mkdir -p "$dir/皮肤"
printf '[设置]\r\n背景=sky.jpg\r\n' | iconv -f UTF-8 -t GBK >"$dir/皮肤/配置.INI"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_window "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
sleep 1
eval "$(xdotool getwindowgeometry --shell "$w")"
width=$WIDTH; height=$HEIGHT

# Picks the n-th item of the pop-up menu that is open (separators and hidden items skipped).
pick() {
  local i
  sleep 0.5
  for i in $(seq "$1"); do xdotool key Down; sleep 0.05; done
  xdotool key Return
  sleep 0.5
}
pad_text() {
  xdotool key ctrl+a
  sleep 0.2
  xdotool key ctrl+c
  sleep 0.3
  e2e_clipboard
}

xdotool mousemove --window "$w" 100 56 click 1
sleep 0.3
xdotool type --delay 60 "6*7"
xdotool key Return
sleep 0.8
printf 'other' | xclip -selection clipboard

# Edit menu: 撤消 重做 | 剪切 复制 粘贴 删除 | 全选 全部清空.
xdotool mousemove --window "$w" 150 150 click 3
pick 7
xdotool mousemove --window "$w" 150 150 click 3
pick 4
e2e_check "the edit menu's 全选 and 复制 copy the pad (got '$(e2e_clipboard)')" [ "$(e2e_clipboard)" = "6×7=42" ]

# The toolbar's help item: 帮助 | 关于Vexilo.
xdotool mousemove --window "$w" 398 37 click 1
pick 1
text=$(pad_text)
first=${text%%$'\n'*}
e2e_check "the help menu's 帮助 writes the help text (first line '$first')" [ "$first" = "Vexilo_Orvanta，计算板表达式计算器软件" ]
e2e_check "the help text has nine lines" [ "$(printf '%s\n' "$text" | wc -l)" -eq 9 ]
xdotool key ctrl+z
xdotool key ctrl+z
sleep 0.3
e2e_check "Ctrl+Z brings the pad back from under the help text (got '$(pad_text)')" [ "$(pad_text)" = "6×7=42" ]

# The tips bar: with the cursor after "Sq" it lists Sqr; a click appends that text to the line.
xdotool key ctrl+k
sleep 0.3
xdotool type --delay 60 "2+Sq"
sleep 0.3
xdotool mousemove --window "$w" 120 $((height - 8)) click 1
sleep 0.5
text=$(pad_text)
e2e_check "a click on the tips bar appends its text (got '$text')" [ "$text" = "2＋Sq行1,列5  函数：,SQR" ]

xdotool mousemove --window "$w" 100 150 click 1
sleep 0.3
xdotool mousemove --window "$w" $((width - 25)) 10
sleep 0.3
xdotool click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10
e2e_finish
