#!/usr/bin/env bash
# The see-through background (the first-run choice 透明桌面) under a window manager shows the
# desktop under the window wherever the window is: at the start, maximised by the caption button
# and restored again. The desktop is a picture of random grain, so that only a copy of the very
# part under the window looks like the screen there.
. "$(dirname "$0")/lib.sh"

e2e_start_x
e2e_start_openbox || { echo "SKIPPED: no window manager (openbox)"; exit 0; }
desk="$E2E_TMP/desktop.png"
e2e_desktop_noise "$desk"
dir=$(e2e_copy_run_folder)
rm -rf "$dir/计算器.设" "$dir/皮肤/配置.INI"

e2e_start_app "$dir"
w=$(e2e_wait_window "$E2E_APP_PID") || { e2e_check "the window appears" false; e2e_finish; exit 1; }

# The pad's empty lines lie over the copy of the desktop: their pixels are the desktop there,
# washed out. Compares the middle of the pad with the desktop under it; succeeds when they are
# alike but not the same (the window is there and shows what lies under it).
shot="$E2E_TMP/shot.png"
like_desktop() {
  local X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$w")"
  import -window root "$shot" 2>/dev/null || return 1
  likeness=$(e2e_likeness "$shot" "$desk" $((X + 20)) $((Y + 90)) $((WIDTH - 60)) $((HEIGHT - 150)))
  awk -v v="$likeness" 'BEGIN { split(v, m, " "); exit !(m[1] + 0 > 0.8 && m[2] + 0 > 0.1) }'
}
# A click on the maximise/restore caption button, the pointer coming onto it first as a person's
# does. A click while the window is cut out of the screen for its copy of the desktop goes to
# the desktop, so the click is made again while the width has not become WIDTH.
caption_click_until_width() {
  local X Y WIDTH HEIGHT attempt
  for attempt in 1 2 3; do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    xdotool mousemove $((X + WIDTH - 62)) $((Y + 10))
    xdotool mousemove $((X + WIDTH - 58)) $((Y + 11)) click 1
    wait_for 3 width_is "$1" && return 0
  done
  return 1
}
width_is() { [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" = "$1" ]; }

# check_like_desktop WHEN: waits for the pad to show the desktop under it and records the check.
check_like_desktop() {
  local ok=0
  wait_for 10 like_desktop || ok=1
  e2e_check "$1, the pad shows the desktop under it (likeness and distance $likeness)" test $ok -eq 0
}

check_like_desktop "at the start"
first_width=$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')

screen_width=$(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x.*/\1/p')
e2e_check "the maximise button fills the screen" caption_click_until_width "$screen_width"
check_like_desktop "maximised"
cp "$shot" "${VEXILO_BUILD_DIR:-$E2E_TMP}/see-through-maximised.png"

e2e_check "the restore button brings the first size back" caption_click_until_width "$first_width"
check_like_desktop "restored"
cp "$shot" "${VEXILO_BUILD_DIR:-$E2E_TMP}/see-through-restored.png"
e2e_finish
