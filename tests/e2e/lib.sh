#!/usr/bin/env bash
# Shared steps of the tests that drive the real calculator: an X server of their own, a private
# copy of the run folder, the program started there with its own runtime folder, waits for what
# the program shows (a window, a pop-up, a clipboard text, a painted window), and clean-up of
# everything they started, by process id.
set -u
# shellcheck source=../support/wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait.sh"
# shellcheck source=../support/xserver.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/xserver.sh"

# The exit code of a test that cannot run here; CTest shows it as skipped.
E2E_SKIP_CODE=77

# e2e_skip REASON: ends the test as skipped.
e2e_skip() {
  echo "skipped: $*"
  exit "$E2E_SKIP_CODE"
}

# e2e_require TOOL...: skips the test when a tool it needs is not installed.
e2e_require() {
  local t
  for t; do command -v "$t" >/dev/null 2>&1 || e2e_skip "$t is not installed"; done
}
e2e_require Xvfb xdotool xclip import python3

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
E2E_APPS=()
E2E_FAILS=0
E2E_PASSES=0

e2e_cleanup() {
  local p
  for p in "${E2E_PIDS[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${E2E_PIDS[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT

# Starts Xvfb on a free display and exports DISPLAY.
e2e_start_x() {
  start_x_server "$E2E_TMP" || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; exit 1; }
  E2E_PIDS+=($XSERVER_PID)
  export DISPLAY=$XSERVER_DISPLAY
  e2e_spare_keys || exit 1
  unset QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# e2e_spare_keys TEXT...: binds the characters of the texts that the keyboard map lacks (Chinese,
# full-width) to spare keys, before the program starts: xdotool then types them without changing
# the map under the program's feet. (e2e_start_x has switched the keys' repeat off.)
e2e_spare_keys() { python3 "$(dirname "${BASH_SOURCE[0]}")/keyboard.py" "$@"; }

# Copies the run folder into a private folder; echoes its path.
e2e_copy_run_folder() {
  local dest="$E2E_TMP/app"
  mkdir -p "$dest"
  cp -a "$VEXILO_RUN_DIR/." "$dest/"
  echo "$dest"
}

# e2e_picture_background FOLDER: gives the program in FOLDER the sky picture as its background,
# so that its window looks the same whatever the screen shows behind it (and a window mapped but
# not yet painted shows as black).
e2e_picture_background() {
  mkdir -p "$1/皮肤"
  printf '[设置]\r\n背景=sky.jpg\r\n' | iconv -f UTF-8 -t GBK >"$1/皮肤/配置.INI"
}

# e2e_start_app FOLDER: starts FOLDER/vexilo; sets E2E_APP_PID.
e2e_start_app() {
  "$1/vexilo" >"$E2E_TMP/app-$(date +%s%N).log" 2>&1 &
  E2E_APP_PID=$!
  E2E_PIDS+=($E2E_APP_PID)
  E2E_APPS+=($E2E_APP_PID)
}

# e2e_windows PID: the ids of the visible windows of PID, one a line.
e2e_windows() { xdotool search --onlyvisible --pid "$1" 2>/dev/null; }

# e2e_wait_window PID [SECONDS]: echoes the id of the first visible window of PID.
e2e_wait_window() {
  _e2e_has_window() { [ -n "$(e2e_windows "$1" | head -1)" ]; }
  wait_for "${2:-20}" _e2e_has_window "$1" && e2e_windows "$1" | head -1
}

# e2e_wait_exit PID SECONDS: succeeds when PID has ended within SECONDS.
e2e_wait_exit() { wait_for_exit "${2:-10}" "$1"; }

# e2e_geometry WINDOW: echoes "X Y WIDTH HEIGHT" of the window on the screen.
e2e_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# e2e_brightness WINDOW: the mean brightness (0 to 100) of the screen where the window is.
e2e_brightness() {
  local x y w h
  read -r x y w h < <(e2e_geometry "$1")
  import -window root -crop "${w}x${h}+${x}+${y}" -format '%[fx:int(100*mean)]' info: 2>/dev/null
}

# e2e_painted WINDOW: the window shows its light picture background (a window that is mapped
# but not painted yet shows the black screen behind it).
e2e_painted() {
  local b
  b=$(e2e_brightness "$1")
  [ "${b:-0}" -gt 40 ]
}

# e2e_wait_ready PID: echoes the id of the first window of PID once it is on the screen, painted.
e2e_wait_ready() {
  local w
  w=$(e2e_wait_window "$1") || { echo "no window of process $1" >&2; return 1; }
  wait_for 20 e2e_painted "$w" || { echo "window $w of process $1 is not painted" >&2; return 1; }
  echo "$w"
}

e2e_clipboard() { xclip -selection clipboard -o 2>/dev/null; }

# e2e_screenshot FILE: the whole screen, for a person to look at.
e2e_screenshot() { import -window root "$1" 2>/dev/null; }

# e2e_set_clipboard TEXT: puts TEXT on the clipboard (an xclip in the background holds it until
# another program takes the clipboard; it keeps no output of the caller open meanwhile).
e2e_set_clipboard() { printf '%s' "$1" | xclip -selection clipboard >/dev/null 2>&1; }

# e2e_wait_clipboard SECONDS TEXT: the clipboard holds TEXT.
e2e_wait_clipboard() { wait_for_output "$1" "$2" e2e_clipboard; }

E2E_MARK="e2e-clipboard-mark"

# e2e_enter RESULT: presses Enter in the pad and waits for the result on the clipboard.
e2e_enter() {
  e2e_set_clipboard "$E2E_MARK"
  xdotool key Return
  e2e_wait_clipboard 10 "$1"
}

# e2e_pad_text: the pad's text, as a copy of everything in it (Ctrl+A, Ctrl+C).
e2e_pad_text() {
  _e2e_copied() { [ "$(e2e_clipboard)" != "$E2E_MARK" ]; }
  e2e_set_clipboard "$E2E_MARK"
  xdotool key ctrl+a ctrl+c
  wait_for 10 _e2e_copied
  e2e_clipboard
}

# e2e_wait_other_window PID WINDOW: echoes the id of a visible window of PID other than WINDOW
# (a pop-up menu or a dialog) once there is one.
e2e_wait_other_window() {
  _e2e_other() { [ -n "$(e2e_windows "$1" | grep -vx "$2" | head -1)" ]; }
  wait_for 10 _e2e_other "$1" "$2" && e2e_windows "$1" | grep -vx "$2" | head -1
}

# e2e_wait_focus WINDOW: the keyboard focus is on WINDOW.
e2e_wait_focus() {
  _e2e_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
  wait_for 10 _e2e_focused "$1"
}

# e2e_wait_gone PID WINDOW: WINDOW is no longer a visible window of PID.
e2e_wait_gone() {
  _e2e_gone() { ! e2e_windows "$1" | grep -qx "$2"; }
  wait_for 10 _e2e_gone "$1" "$2"
}

# e2e_menu_pick PID WINDOW N: once a pop-up menu of PID is open over WINDOW, picks its N-th item
# (separators and hidden items skipped) with the keyboard and waits for the menu to close.
e2e_menu_pick() {
  local menu i
  menu=$(e2e_wait_other_window "$1" "$2") || { echo "no pop-up menu opened"; return 1; }
  for i in $(seq "$3"); do xdotool key Down; done
  xdotool key Return
  e2e_wait_gone "$1" "$menu"
}

# e2e_voice_readout_off PID WINDOW: switches the voice readout off through the toolbar's settings
# menu (its tenth item, 真人发音). While a result is read aloud the pad is disabled and drops the
# keys typed, and nothing outside the program shows when a readout is over; a test that types
# line after line switches it off first.
e2e_voice_readout_off() {
  # The toolbar answers a click on the item the pointer came onto.
  xdotool mousemove --window "$2" 150 150 mousemove --window "$2" 355 37 click 1
  e2e_menu_pick "$1" "$2" 10
}

# e2e_check NAME CONDITION...: records one check.
e2e_check() {
  local name=$1; shift
  if "$@"; then E2E_PASSES=$((E2E_PASSES + 1)); echo "ok: $name"
  else E2E_FAILS=$((E2E_FAILS + 1)); echo "FAILED: $name"; fi
}

# Ends the programs still running (as the end of the session does), then fails the test when one
# of them reported a memory or undefined-behaviour fault (a build with sanitizers writes those).
e2e_finish() {
  local p log
  for p in "${E2E_APPS[@]}"; do kill -TERM "$p" 2>/dev/null; done
  for p in "${E2E_APPS[@]}"; do e2e_wait_exit "$p" 20 || kill -KILL "$p" 2>/dev/null; done
  for log in "$E2E_TMP"/app-*.log; do
    [ -f "$log" ] || continue
    if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$log"; then
      E2E_FAILS=$((E2E_FAILS + 1))
      echo "FAILED: the program reported a fault ($(basename "$log")):"
      cat "$log"
    fi
  done
  if [ "$E2E_FAILS" -gt 0 ]; then
    for log in "$E2E_TMP"/app-*.log; do
      [ -s "$log" ] && { echo "--- what the program wrote ($(basename "$log")):"; tail -n 40 "$log"; }
    done
    [ -s "$E2E_TMP/xvfb.log" ] && { echo "--- what the X server wrote:"; tail -n 20 "$E2E_TMP/xvfb.log"; }
  fi
  echo "$E2E_PASSES passed, $E2E_FAILS failed"
  [ "$E2E_FAILS" -eq 0 ]
}

# Starts the openbox window manager on the test's X server and waits until it takes on windows
# (a probe window is shown and awaited in a frame of the manager's). A manager still starting may
# leave a request it has already read unhandled until more comes from the X server, so the root
# window gets a property change now and then meanwhile. Fails when openbox is missing or does
# not come up.
e2e_start_openbox() {
  command -v openbox >/dev/null || return 1
  openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_PIDS+=($!)
  _e2e_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  wait_for 10 _e2e_wm_running || return 1
  xev -name vexilo-probe -geometry 10x10+0+0 >/dev/null 2>&1 &
  local probe=$! ok=0
  _e2e_probe_framed() {
    local p
    xprop -root -format _VEXILO_POKE 32c -set _VEXILO_POKE "$RANDOM" 2>/dev/null
    p=$(xdotool search --name '^vexilo-probe$' 2>/dev/null | head -1)
    [ -n "$p" ] && [ "$(e2e_top_of "$p")" != "$(printf '0x%x' "$p")" ]
  }
  wait_for 10 _e2e_probe_framed || ok=1
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
  xprop -root -remove _VEXILO_POKE 2>/dev/null
  return $ok
}

# e2e_desktop_noise FILE: lays a picture of fine random grain over the whole desktop (the root
# window's background) and keeps a screenshot of that desktop in FILE. A copy of any part of it
# matches only the same part of the screen.
e2e_desktop_noise() {
  local size
  size=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p')
  convert -size "$size" xc: +noise Random -virtual-pixel tile -blur 0x2 -auto-level "$E2E_TMP/noise.png"
  display -window root "$E2E_TMP/noise.png"
  import -window root "$1" 2>/dev/null
}

# e2e_likeness SHOT REFERENCE X Y W H: compares the rectangle in the two pictures; echoes how
# alike they are (normalised cross-correlation: 1 the same up to brightness and contrast, near 0
# unrelated) and how far apart (root mean square difference, 0 the same, 1 the most).
e2e_likeness() {
  local g="$5x$6+$3+$4" a="$E2E_TMP/likeness-a.png" b="$E2E_TMP/likeness-b.png" ncc rmse
  convert "$1" -crop "$g" +repage "$a" && convert "$2" -crop "$g" +repage "$b" || return 1
  ncc=$(compare -metric NCC "$a" "$b" null: 2>&1)
  rmse=$(compare -metric RMSE "$a" "$b" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
  echo "$ncc $rmse"
}

# e2e_top_of WINDOW: the child of the root window that holds WINDOW (the window manager's frame
# around it, or the window itself).
e2e_top_of() {
  local w=$1 root parent
  root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  while :; do
    parent=$(xwininfo -tree -id "$w" 2>/dev/null | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ -n "$parent" ] && [ "$((parent))" -ne "$((root))" ] || break
    w=$parent
  done
  printf '0x%x\n' "$((w))"
}

# e2e_stands_above UPPER LOWER: the X server stacks UPPER's top-level window above LOWER's
# (xwininfo lists the root's children from the top of the stack down).
e2e_stands_above() {
  local upper lower
  upper=$(e2e_top_of "$1"); lower=$(e2e_top_of "$2")
  xwininfo -root -children | awk -v u="$upper" -v l="$lower" '
    $1 ~ /^0x/ { n++; if ($1 == u) pu = n; if ($1 == l) pl = n }
    END { exit !(pu && pl && pu < pl) }'
}

# e2e_has_focus WINDOW: the X server's input focus is in WINDOW's top-level window.
e2e_has_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$(e2e_top_of "$focus")" = "$(e2e_top_of "$1")" ]
}
