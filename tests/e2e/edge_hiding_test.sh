#!/usr/bin/env bash
# Edge hiding (设置 → 自动隐藏), without a window manager and under one (openbox): when another
# program takes the foreground the window parks at the left edge of the screen with 4 pixels
# (60 twips) of it left on the screen; the pointer at that edge brings it back, and under the
# window manager the screen's edge is whole again afterwards.
. "$(dirname "$0")/lib.sh"

e2e_start_x
xev -geometry 300x200+700+100 >/dev/null 2>&1 &
E2E_PIDS+=($!)
other_shown() { [ -n "$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null)" ]; }
e2e_check "another program's window appears" wait_for 10 other_shown
other=$(xdotool search --onlyvisible --name '^Event Tester$' | head -1)

left_is() { [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^X=//p')" = "$1" ]; }
windows_of_program() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_of_program)" -gt "$1" ]; }

park_and_come_back() {
  local when=$1 dir="$E2E_TMP/app-$2" before width
  mkdir -p "$dir"
  cp -a "$VEXILO_RUN_DIR/." "$dir/"
  rm -f "$dir/计算器.设"
  e2e_start_app "$dir"
  w=$(e2e_wait_window "$E2E_APP_PID") || { e2e_check "$when: the window appears" false; return; }
  width=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')

  # 设置 → 自动隐藏 (the sixth item of the settings menu); clicked until the menu opens, as a
  # click during the window's first copy of the desktop goes to the window under it.
  before=$(windows_of_program)
  click_settings() {
    xdotool mousemove --window "$w" 350 37 click 1
    wait_for 1 more_windows_than "$before"
  }
  e2e_check "$when: the settings menu opens" wait_for 10 click_settings
  for _ in $(seq 6); do xdotool key Down; done
  xdotool key Return
  menu_closed() { [ "$(windows_of_program)" -le "$before" ]; }
  e2e_check "$when: the menu closes" wait_for 10 menu_closed

  # The other program takes the foreground.
  xdotool mousemove 800 150
  if [ "$2" = plain ]; then xdotool windowfocus "$other"; else xdotool windowactivate "$other"; fi
  e2e_check "$when: the window parks with 4 pixels on the screen (left edge at $((4 - width)))" \
    wait_for 10 left_is $((4 - width))
  import -window root "${VEXILO_BUILD_DIR:-$E2E_TMP}/edge-hiding-parked-$2.png" 2>/dev/null

  # The pointer at the left edge, at the window's height, brings it back to 150 twips.
  xdotool mousemove 300 600 mousemove 1 600
  e2e_check "$when: the pointer at the edge brings the window back" wait_for 10 left_is 10
  if [ "$2" = openbox ]; then
    whole_work_area() { xprop -root _NET_WORKAREA | grep -q '= 0, 0, '; }
    e2e_check "$when: the screen's edge is whole again" wait_for 10 whole_work_area
  fi
  kill "$E2E_APP_PID"
  e2e_check "$when: the program ends when told to" e2e_wait_exit "$E2E_APP_PID" 10
}

park_and_come_back "without a window manager" plain
if e2e_start_openbox; then
  park_and_come_back "under openbox" openbox
else
  echo "SKIPPED: the part under a window manager (no openbox)"
fi
e2e_finish
