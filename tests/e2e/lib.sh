#!/usr/bin/env bash
# Shared steps of the tests that drive the real calculator: an X server of their own, a private
# copy of the run folder, the program started there with its own runtime folder, and clean-up of
# everything they started, by process id.
set -u
# shellcheck source=../support/wait.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/wait.sh"

E2E_TMP=$(mktemp -d)
E2E_PIDS=()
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
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$E2E_TMP/display" 2>"$E2E_TMP/xvfb.log" &
  E2E_PIDS+=($!)
  local i
  for i in $(seq 200); do [ -s "$E2E_TMP/display" ] && break; sleep 0.05; done
  [ -s "$E2E_TMP/display" ] || { echo "Xvfb did not start"; cat "$E2E_TMP/xvfb.log"; exit 1; }
  export DISPLAY=":$(cat "$E2E_TMP/display")"
  unset QT_QPA_PLATFORM
  export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
}

# Copies the run folder into a private folder; echoes its path.
e2e_copy_run_folder() {
  local dest="$E2E_TMP/app"
  mkdir -p "$dest"
  cp -a "$VEXILO_RUN_DIR/." "$dest/"
  echo "$dest"
}

# e2e_start_app FOLDER: starts FOLDER/vexilo; sets E2E_APP_PID.
e2e_start_app() {
  "$1/vexilo" >"$E2E_TMP/app-$(date +%s%N).log" 2>&1 &
  E2E_APP_PID=$!
  E2E_PIDS+=($E2E_APP_PID)
}

# e2e_wait_window PID [SECONDS]: echoes the id of the first visible window of PID.
e2e_wait_window() {
  local pid=$1 limit=${2:-20} i w
  for i in $(seq $((limit * 10))); do
    w=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}

# e2e_wait_exit PID SECONDS: succeeds when PID has ended within SECONDS.
e2e_wait_exit() {
  local pid=$1 limit=${2:-10} i
  for i in $(seq $((limit * 10))); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

e2e_clipboard() { xclip -selection clipboard -o 2>/dev/null; }

# e2e_screenshot FILE: the whole screen, for a person to look at.
e2e_screenshot() { import -window root "$1" 2>/dev/null; }

# e2e_check NAME CONDITION...: records one check.
e2e_check() {
  local name=$1; shift
  if "$@"; then E2E_PASSES=$((E2E_PASSES + 1)); echo "ok: $name"
  else E2E_FAILS=$((E2E_FAILS + 1)); echo "FAILED: $name"; fi
}

e2e_finish() {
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
