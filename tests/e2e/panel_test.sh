#!/usr/bin/env bash
# The panel and the dialogs of the real calculator, as a new user meets them: the toolbar's 键盘
# opens the panel, whose keypad types 1+2= into the pad (3 on the clipboard); every page is shown
# (screenshots panel_page_*.png in the build folder); a user function is added through the text
# input dialog and used in the pad; a setting is changed and saved, and both are still there after
# a restart; the caption icon opens the about box and 确定 closes it; closing the main window
# closes the panel with it. A window manager (openbox) runs, as on a desktop: a click on a window
# gives it the focus.
. "$(dirname "$0")/lib.sh"
e2e_require openbox xprop

e2e_start_x
openbox --sm-disable >/dev/null 2>&1 &
E2E_PIDS+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 10 wm_running || { echo "openbox did not start"; exit 1; }
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
e2e_picture_background "$dir"
shots="${VEXILO_BUILD_DIR:-$E2E_TMP}"

# new_window PID KNOWN...: echoes a visible window of PID that is none of the known ones, once
# there is one.
new_window() {
  local pid=$1; shift
  _new() {
    local pid=$1 w; shift
    for w in $(e2e_windows "$pid"); do
      [[ " $* " == *" $w "* ]] || { echo "$w"; return 0; }
    done
    return 1
  }
  wait_for 10 _new "$pid" "$@" >/dev/null && _new "$pid" "$@"
}
file_holds() { grep -qa "$2" "$1" 2>/dev/null; }
# The screen's picture of a window no longer changes (its page has painted).
settled() {
  local now
  now=$(import -window root -crop "${3}x${4}+${1}+${2}" rgb:- 2>/dev/null | md5sum)
  [ "$now" = "${E2E_LAST_PICTURE:-}" ] && return 0
  E2E_LAST_PICTURE=$now
  return 1
}
# shot WINDOW FILE: a screenshot of the window, with room above for the title bar that the window
# manager gives a captioned window, once it has painted.
shot() {
  local x y width height
  read -r x y width height < <(e2e_geometry "$1")
  E2E_LAST_PICTURE=
  wait_for 5 settled "$x" "$y" "$width" "$height"
  import -window root -crop "$((width + 20))x$((height + 40))+$((x - 10))+$((y - 30))" "$shots/$2" 2>/dev/null
  echo "screenshot: $shots/$2"
}
start() {
  e2e_start_app "$dir"
  app=$E2E_APP_PID
  w=$(e2e_wait_ready "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
  e2e_wait_focus "$w"
}
# glide WINDOW X Y: moves the pointer to a point of a window in a few steps, as a hand does (a key
# that shows its hint holds the mouse until the pointer has left it).
glide() {
  local x y width height to_x to_y X Y SCREEN WINDOW from_x from_y k
  read -r x y width height < <(e2e_geometry "$1")
  to_x=$((x + $2)); to_y=$((y + $3))
  eval "$(xdotool getmouselocation --shell)"
  from_x=$X; from_y=$Y
  for k in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $((from_x + (to_x - from_x) * k / 8)) $((from_y + (to_y - from_y) * k / 8))
  done
}
# calculate LINE RESULT: clicks into the pad, empties it (Ctrl+K), types the line and presses
# Enter; got is what the clipboard then holds.
calculate() {
  glide "$w" 100 150
  xdotool click 1
  e2e_wait_focus "$w"
  xdotool key ctrl+k
  xdotool type --delay 60 "$1"
  e2e_enter "$2"
  local ok=$?
  got=$(e2e_clipboard)
  return $ok
}

start

# The toolbar's 键盘 opens the panel on its keypad.
xdotool mousemove --window "$w" 258 37 click 1
p=$(new_window "$app" "$w") || { e2e_check "the panel opens from the toolbar" false; e2e_finish; exit 1; }
e2e_check "the panel opens from the toolbar" true
e2e_check "the panel is captioned 输入" [ "$(xdotool getwindowname "$p")" = "输入" ]
e2e_check "the panel stands above the topmost main window" wait_for 10 e2e_stands_above "$p" "$w"

# 1, +, 2 and = on the keypad.
e2e_set_clipboard "$E2E_MARK"
for xy in "26 152" "143 191" "65 152" "182 191"; do
  # shellcheck disable=SC2086
  xdotool mousemove --window "$p" $xy click 1
done
e2e_wait_clipboard 10 "3"
e2e_check "1 + 2 = on the keypad puts 3 on the clipboard (got '$(e2e_clipboard)')" [ "$(e2e_clipboard)" = "3" ]

# Every page, from left to right: 标准, 函数, 函数 (the user's), 转换, 设置; the pointer rests on
# the page button, whose hint stays under the page.
i=0
for x in 23 64 105 146 187; do
  xdotool mousemove --window "$p" "$x" 40 click 1 mousemove --window "$p" "$x" 42
  shot "$p" "panel_page_$i.png"
  i=$((i + 1))
done

# The user's function page: 新增 asks for a name in the text input dialog.
xdotool mousemove --window "$p" 105 40 click 1
xdotool mousemove --window "$p" 93 206 click 1
d=$(new_window "$app" "$w" "$p") || { e2e_check "新增 opens the input dialog" false; e2e_finish; exit 1; }
e2e_check "新增 opens the input dialog" true
e2e_check "the dialog takes the focus" e2e_wait_focus "$d"
e2e_check "the dialog stands above the panel" wait_for 10 e2e_stands_above "$d" "$p"
shot "$d" "input_dialog.png"
xdotool type --delay 60 "Dbl"
xdotool mousemove --window "$d" 97 190 click 1
e2e_check "好了 closes the input dialog" e2e_wait_gone "$app" "$d"
xdotool mousemove --window "$p" 137 76 click 1
xdotool type --delay 60 "a*2"

# The settings page: 千分割 on, 真人发音 off, then 保存.
xdotool mousemove --window "$p" 187 40 click 1
xdotool mousemove --window "$p" 18 102 click 1
xdotool mousemove --window "$p" 148 180 click 1
shot "$p" "panel_settings_changed.png"
xdotool mousemove --window "$p" 106 255 click 1
e2e_check "保存 writes the new function into the settings file" wait_for 10 file_holds "$settings" 'Dbla\*2|'

calculate "Dbl(21)" "42"
e2e_check "the new function works in the pad (Dbl(21) gave '$got')" [ "$got" = "42" ]
calculate "1000*1000" "1,000,000"
e2e_check "千分割 works at once after 保存 (got '$got')" [ "$got" = "1,000,000" ]
e2e_check "the panel stays above the main window the pad is typed in" e2e_stands_above "$p" "$w"

# The caption icon opens the about box; 确定 closes it.
xdotool mousemove --window "$w" 10 10 click 1
if a=$(new_window "$app" "$w" "$p"); then
  e2e_check "the caption icon opens the about box" true
  e2e_check "the about box is captioned 关于 Vexilo计算器" [ "$(xdotool getwindowname "$a")" = "关于 Vexilo计算器" ]
  e2e_check "the about box stands above the main window" wait_for 10 e2e_stands_above "$a" "$w"
  shot "$a" "about_box.png"
  xdotool mousemove --window "$a" 40 184 click 1
  e2e_check "确定 closes the about box" e2e_wait_gone "$app" "$a"
else
  e2e_check "the caption icon opens the about box" false
fi

# The panel's close button closes it; then the main window's ends the program.
glide "$p" 189 10
xdotool click 1
e2e_check "the panel's close button closes it" e2e_wait_gone "$app" "$p"
read -r _ _ width _ < <(e2e_geometry "$w")
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the close button ends the program" e2e_wait_exit "$app" 10

# After a restart the function and the setting are still there.
start
calculate "2000*1000" "2,000,000"
e2e_check "the setting is kept (2000*1000 gave '$got')" [ "$got" = "2,000,000" ]
calculate "Dbl(5)" "10"
e2e_check "the function is kept (Dbl(5) gave '$got')" [ "$got" = "10" ]
# F12 opens the panel on the settings page.
xdotool key F12
if p=$(new_window "$app" "$w"); then
  e2e_check "F12 opens the panel" true
  e2e_check "the panel opened on the settings page stands above the main window" wait_for 10 e2e_stands_above "$p" "$w"
  shot "$p" "panel_settings_after_restart.png"
else
  e2e_check "F12 opens the panel" false
fi
# Closing the main window closes the open panel with it, and the program ends.
read -r _ _ width _ < <(e2e_geometry "$w")
glide "$w" $((width - 25)) 10
xdotool click 1
e2e_check "closing the main window with the panel open ends the program" e2e_wait_exit "$app" 10
e2e_finish
