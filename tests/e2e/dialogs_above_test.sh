#!/usr/bin/env bash
# The dialogs that the always-on-top calculator opens stand above it and take the focus, without a
# window manager and under one (openbox), as the X server stacks them: 设置 → 字体设置 opens the
# font dialog; Ctrl+S the save dialog, and a name that cannot be written (under a file, not a
# folder) then a message box.
. "$(dirname "$0")/lib.sh"

e2e_start_x

# The first visible window named exactly NAME other than the main window; empty while there is
# none.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -vx "${w:-none}" | head -1; }
named_window_shown() { [ -n "$(window_named "$1")" ]; }
gone() { [ -z "$(window_named "$1")" ]; }
# More visible windows of the program than COUNT (a pop-up menu has opened).
windows_of_program() { xdotool search --onlyvisible --pid "$E2E_APP_PID" 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_of_program)" -gt "$1" ]; }

# check_dialog WHEN NAME: the dialog NAME appears above the main window with the focus.
check_dialog() {
  local when=$1 name=$2 d
  e2e_check "$when: the $name window appears" wait_for 10 named_window_shown "$name"
  d=$(window_named "$name")
  [ -n "$d" ] || return
  e2e_check "$when: the $name window stands above the main window" wait_for 10 e2e_stands_above "$d" "$w"
  e2e_check "$when: the $name window has the focus" wait_for 10 e2e_has_focus "$d"
}

dialogs_over_the_main_window() {
  local when=$1 dir
  dir="$E2E_TMP/app-$2"
  mkdir -p "$dir"
  cp -a "$VEXILO_RUN_DIR/." "$dir/"
  rm -f "$dir/计算器.设"
  e2e_start_app "$dir"
  w=$(e2e_wait_window "$E2E_APP_PID") || { e2e_check "$when: the window appears" false; return; }
  # The main window is on top of the others.
  e2e_check "$when: the main window is topmost" wait_for 10 \
    e2e_stands_above "$w" "$(xdotool search --name '^Event Tester$' | head -1)"

  # 设置 → 字体设置 (the ninth item of the settings menu). A click while the window is still
  # taking its first copy of the desktop (cut out of the screen for it) goes to the window
  # under it, so the click is made until the menu opens.
  local before
  before=$(windows_of_program)
  click_settings() {
    xdotool mousemove --window "$w" 350 37 click 1
    wait_for 1 more_windows_than "$before"
  }
  e2e_check "$when: the settings menu opens" wait_for 10 click_settings
  for _ in $(seq 9); do xdotool key Down; done
  xdotool key Return
  check_dialog "$when" "字体"
  xdotool key Escape
  e2e_check "$when: Escape closes the font dialog" wait_for 10 gone "字体"

  # Ctrl+S: the save dialog; a file that cannot be written then gives a message box.
  xdotool mousemove --window "$w" 150 150 click 1
  xdotool key ctrl+s
  check_dialog "$when" "另存为"
  # the name goes in whole from the clipboard, past the name field's completion
  printf '%s' "$dir/vexilo/cannot-be-written.TXT" | xclip -selection clipboard
  xdotool key ctrl+a ctrl+v Return
  check_dialog "$when" "Vexilo计算器"
  xdotool key Return
  e2e_check "$when: Enter closes the message box" wait_for 10 gone "Vexilo计算器"
  kill "$E2E_APP_PID"
  e2e_check "$when: the program ends when told to" e2e_wait_exit "$E2E_APP_PID" 10
}

# Another program's window, under the calculator.
xev -geometry 500x400+500+400 >/dev/null 2>&1 &
E2E_PIDS+=($!)
e2e_check "another program's window appears" wait_for 10 named_window_shown "Event Tester"

dialogs_over_the_main_window "without a window manager" plain
if e2e_start_openbox; then
  dialogs_over_the_main_window "under openbox" openbox
else
  echo "SKIPPED: the part under a window manager (no openbox)"
fi
e2e_finish
