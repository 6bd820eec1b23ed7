#!/usr/bin/env bash
# A first start under a window manager (no settings file, no skin settings: the see-through
# background) grows the window from its first-run width to its minimum width while the window
# manager is still taking it on. Over several fresh starts the part the window grew by shows the
# desktop under it as the rest of the pad does, never a band of the manager's frame.
. "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_openbox || { echo "SKIPPED: no window manager (openbox)"; exit 0; }
desk="$E2E_TMP/desktop.png"
e2e_desktop_noise "$desk"
shot="$E2E_TMP/shot.png"

# strip_like_desktop X: the pad's strip of 25 columns from window column X shows the desktop
# under it, washed out (alike, yet not the bare desktop).
strip_like_desktop() {
  local X Y WIDTH HEIGHT v
  eval "$(xdotool getwindowgeometry --shell "$w")"
  v=$(e2e_likeness "$shot" "$desk" $((X + $1)) $((Y + 90)) 25 $((HEIGHT - 160)))
  awk -v v="$v" 'BEGIN { split(v, m, " "); exit !(m[1] + 0 > 0.8 && m[2] + 0 > 0.1) }'
}
both_strips_like_desktop() {
  import -window root "$shot" 2>/dev/null || return 1
  strip_like_desktop 20 && strip_like_desktop 362
}

for start in 1 2 3 4 5; do
  dir="$E2E_TMP/app$start"
  mkdir -p "$dir"
  cp -a "$VEXILO_RUN_DIR/." "$dir/"
  rm -rf "$dir/计算器.设" "$dir/皮肤/配置.INI"
  e2e_start_app "$dir"
  w=$(e2e_wait_window "$E2E_APP_PID") || { e2e_check "start $start: the window appears" false; continue; }
  width_is_minimum() { [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" = 410 ]; }
  e2e_check "start $start: the window grows to its minimum width" wait_for 10 width_is_minimum
  ok=0
  wait_for 10 both_strips_like_desktop || ok=1
  e2e_check "start $start: the strip the window grew by shows the desktop as the rest of the pad does" \
    test $ok -eq 0
  [ $ok -eq 0 ] || cp "$shot" "${VEXILO_BUILD_DIR:-$E2E_TMP}/first-start-band-$start.png"
  kill "$E2E_APP_PID"
  e2e_check "start $start: the program ends when told to" e2e_wait_exit "$E2E_APP_PID" 10
done
e2e_finish
