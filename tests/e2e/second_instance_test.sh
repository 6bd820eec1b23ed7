#!/usr/bin/env bash
# Only one calculator runs: a second start wakes the first (it comes back to the front)
# and ends at once without touching the settings file; a lock left by a run that was killed does
# not keep the next start from running.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
e2e_picture_background "$dir"
visible() { [ -n "$(e2e_windows "$1")" ]; }

e2e_start_app "$dir"
first=$E2E_APP_PID
w=$(e2e_wait_ready "$first") || { e2e_check "the first window appears" false; e2e_finish; exit 1; }
e2e_check "the first start writes its settings file" wait_for_file 10 "$settings"
read -r x y width _ < <(e2e_geometry "$w")

# The minimise button (27 pixels wide, left of the maximise button). This server has no tray
# host: the window must not vanish where nothing could bring it back; it is minimised (and with
# no window manager to take it off the screen, it stays shown).
xdotool mousemove --window "$w" $((width - 85)) 10 click 1
e2e_check "without a tray host the minimised window stays reachable" holds_for 1 visible "$first"

before=$(md5sum <"$settings")
stamp=$(stat -c %Y.%s "$settings")
e2e_start_app "$dir"
second=$E2E_APP_PID
e2e_check "the second start ends at once" e2e_wait_exit "$second" 5
w2=$(e2e_wait_window "$first" 5)
e2e_check "the first instance is shown" test -n "$w2"
# The wake-up shows nothing new on this server (the window never left the screen); what it must
# not do is move the window or end the program.
where_it_was() { local gx gy; read -r gx gy _ _ < <(e2e_geometry "$w2"); [ "$gx,$gy" = "$x,$y" ]; }
e2e_check "the woken window stays where it was" holds_for 0.5 where_it_was
b=$(e2e_brightness "$w2")
e2e_check "the woken window is painted (brightness $b)" test "${b:-0}" -gt 40
e2e_check "the first instance still runs" kill -0 "$first"
e2e_check "the second start left the settings file untouched" test "$(md5sum <"$settings")" = "$before" -a "$(stat -c %Y.%s "$settings")" = "$stamp"

# A second start while the first is shown: it ends and the first stays.
e2e_start_app "$dir"
e2e_check "a start beside a shown window ends too" e2e_wait_exit "$E2E_APP_PID" 5
e2e_check "the shown window stays" visible "$first"

# A run that is killed leaves its lock behind; the next start runs anyway.
kill -9 "$first"
wait "$first" 2>/dev/null
e2e_start_app "$dir"
third=$E2E_APP_PID
e2e_check "a start after a killed run shows its window" e2e_wait_window "$third" 10
e2e_check "and keeps running" kill -0 "$third"

# Two starts at the same moment: exactly one keeps running, and it shows its window.
kill "$third"
wait "$third" 2>/dev/null
e2e_start_app "$dir"
a=$E2E_APP_PID
e2e_start_app "$dir"
b=$E2E_APP_PID
running() {
  local n=0
  kill -0 "$a" 2>/dev/null && n=$((n + 1))
  kill -0 "$b" 2>/dev/null && n=$((n + 1))
  echo "$n"
}
one_runs_shown() {
  [ "$(running)" -eq 1 ] || return 1
  if kill -0 "$a" 2>/dev/null; then visible "$a"; else visible "$b"; fi
}
wait_for 10 one_runs_shown
e2e_check "of two starts at once exactly one runs ($(running))" test "$(running)" -eq 1
e2e_check "and it shows its window" one_runs_shown
e2e_finish
