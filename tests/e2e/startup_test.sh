#!/usr/bin/env bash
# The calculator starts in a fresh folder, creates its settings file, shows its window with the
# frame, the toolbar and the pad, can be moved, closes through the frame's close button writing
# the file, and starts again with its pad and its place as they were.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
e2e_picture_background "$dir"

e2e_start_app "$dir"
first=$E2E_APP_PID
w=$(e2e_wait_ready "$first") || { echo "no window"; e2e_check "the window appears" false; e2e_finish; exit 1; }
e2e_check "the settings file is created at start" wait_for_file 10 "$settings"

read -r x y width height < <(e2e_geometry "$w")
echo "window at $x,$y size ${width}x$height"
# First start: 5400 x 4100 twips, widened by the window's own minimum of 6150 twips (410 pixels).
e2e_check "the first-start window is 410 pixels wide" test "$width" -eq 410
e2e_check "the first-start window is about 273 pixels high" test "$height" -ge 272 -a "$height" -le 274
e2e_voice_readout_off "$first" "$w" || { e2e_check "the voice readout is switched off" false; e2e_finish; exit 1; }

# A line in the pad, evaluated, so that something of the pad survives the restart.
xdotool mousemove --window "$w" 100 120 click 1
xdotool type --delay 60 "12+30"
e2e_enter 42

# More lines than the pad shows; then the wheel over the pad: up to the top (extra notches do
# nothing there) and two notches down.
for i in $(seq 11); do xdotool type --delay 40 "$i"; xdotool key Return; done
xdotool type --delay 40 "12"
e2e_enter 12
xdotool mousemove --window "$w" 150 150
xdotool click --repeat 20 --delay 10 4
xdotool click --repeat 2 --delay 10 5

# Move the window by its caption: press, drag, release. The window follows the pointer from the
# moment the program has taken the press; until it does, the pointer is nudged a pixel at a time.
at() { read -r gx gy gw gh < <(e2e_geometry "$w"); }
moved_from() { at; [ "$gx" != "$1" ] || [ "$gy" != "$2" ]; }
nudge_until_moved() { xdotool mousemove_relative --sync -- -1 -1; moved_from "$@"; }
xdotool mousemove --window "$w" 150 12 mousedown 1
wait_for 10 nudge_until_moved "$x" "$y"
at
xdotool mousemove_relative --sync -- -60 -40
wait_for 10 moved_from "$gx" "$gy"
at
xdotool mousemove_relative --sync -- -40 -30
wait_for 10 moved_from "$gx" "$gy"
xdotool mouseup 1
read -r nx ny _ _ < <(e2e_geometry "$w")
echo "moved to $nx,$ny"
e2e_check "dragging the caption moves the window" test "$nx" -lt "$((x - 90))" -a "$ny" -lt "$((y - 60))"

# Resize by the size grip at the bottom right corner: press, drag, release.
sized_from() { at; [ "$gw" != "$1" ] || [ "$gh" != "$2" ]; }
nudge_until_sized() { xdotool mousemove_relative --sync -- 1 1; sized_from "$@"; }
xdotool mousemove --window "$w" $((width - 3)) $((height - 3)) mousedown 1
wait_for 10 nudge_until_sized "$width" "$height"
at
xdotool mousemove_relative --sync -- 40 30
wait_for 10 sized_from "$gw" "$gh"
at
xdotool mousemove_relative --sync -- 40 30
wait_for 10 sized_from "$gw" "$gh"
xdotool mouseup 1
read -r _ _ gw gh < <(e2e_geometry "$w")
echo "resized to ${gw}x$gh"
e2e_check "dragging the size grip makes the window larger" test "$gw" -gt "$((width + 70))" -a "$gh" -gt "$((height + 50))"
width=$gw; height=$gh
# After the release the window paints itself again at its new size, for a look at it.
e2e_check "the resized window is painted" wait_for 10 e2e_painted "$w"
import -window root -crop "$((width + 40))x$((height + 40))+$((nx - 20))+$((ny - 20))" "$E2E_TMP/resized.png" 2>/dev/null
[ -n "${VEXILO_BUILD_DIR:-}" ] && cp "$E2E_TMP/resized.png" "$VEXILO_BUILD_DIR/main-window-resized.png"

# Close through the frame's close button (the rightmost, 40 pixels wide, 5 from the right edge).
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the close button ends the program" e2e_wait_exit "$first" 10
size=$(stat -c %s "$settings")
e2e_check "the settings file holds more than an empty record ($size bytes)" test "$size" -gt 2502
e2e_check "the pad's line is in the settings file" grep -aq "30=42" "$settings"
# The record's view fields follow its 1000 lines and four window values.
first_line() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
at = 0
for _ in range(1000):
    (n,) = struct.unpack_from('<H', data, at)
    at += 2 + n
print(struct.unpack_from('<i', data, at + 16 + 4)[0])
PY
}
top=$(first_line "$settings")
e2e_check "the wheel scrolled the pad by two lines (first line $top)" test "$top" -eq 3

# Started again: the pad and the place are as they were.
e2e_start_app "$dir"
second=$E2E_APP_PID
w=$(e2e_wait_ready "$second") || { e2e_check "the window appears again" false; e2e_finish; exit 1; }
read -r gx gy gw gh < <(e2e_geometry "$w")
echo "started again at $gx,$gy"
# The window as it comes back: moved, resized, its pad scrolled by two lines.
shot="${VEXILO_BUILD_DIR:-$E2E_TMP}/main-window.png"
import -window root -crop "$((gw + 40))x$((gh + 40))+$((gx - 20))+$((gy - 20))" "$shot" 2>/dev/null
echo "screenshot: $shot"
e2e_check "the window comes back where it was left" test "$gx" -eq "$nx" -a "$gy" -eq "$ny"
e2e_check "the window comes back at its size" test "$gw" -eq "$width"
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
e2e_check "the second run closes too" e2e_wait_exit "$second" 10
e2e_check "the pad's line survived the second run" grep -aq "30=42" "$settings"

# The end of the session (a terminate signal) closes the window as its close button does.
e2e_start_app "$dir"
third=$E2E_APP_PID
w=$(e2e_wait_ready "$third") || { e2e_check "the window appears a third time" false; e2e_finish; exit 1; }
before=$(md5sum <"$settings")
xdotool mousemove --window "$w" 100 70 click 1
xdotool type --delay 60 "88"
# The digits are in the pad before the signal comes (a copy of the pad shows them).
pad_holds_88() { e2e_pad_text | grep -q 88; }
e2e_check "the typed digits are in the pad" pad_holds_88
kill -TERM "$third"
e2e_check "a terminate signal ends the program" e2e_wait_exit "$third" 10
e2e_check "and the pad was stored first" test "$(md5sum <"$settings")" != "$before"
e2e_check "with the typed digits" grep -aq "88" "$settings"

# Auto-hide: with another program in front the window slides to the left edge, leaving a strip
# of 60 twips (4 pixels); the pointer at that edge, at the window's height, brings it back to
# 150 twips (10 pixels). The other program is a calculator of another folder.
python3 - "$settings" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
def text(at):
    (n,) = struct.unpack_from('<H', data, at)
    return at + 2 + n
at = 0
for _ in range(1000): at = text(at)
at += 16 + 32 + 2 + 8          # window, view and cursor, decimal places, four flags
at = text(at) + 2 + 8 + 2      # font name, size, four font flags, input replacement
for _ in range(201): at = text(at)
at = text(at) + 2              # key sound, voice readout
struct.pack_into('<h', data, at, -1)  # AutoHide
open(path, 'wb').write(data)
PY
e2e_start_app "$dir"
parked=$E2E_APP_PID
w=$(e2e_wait_ready "$parked") || { e2e_check "the auto-hide window appears" false; e2e_finish; exit 1; }
xdotool mousemove --window "$w" 200 150 click 1
other="$E2E_TMP/other"
mkdir -p "$other"
cp -a "$VEXILO_RUN_DIR/." "$other/"
e2e_start_app "$other"
ow=$(e2e_wait_ready "$E2E_APP_PID") || { e2e_check "the other program appears" false; e2e_finish; exit 1; }
xdotool windowmove --sync "$ow" 700 100
xdotool mousemove --window "$ow" 200 150 click 1
read -r _ _ pw _ < <(e2e_geometry "$w")
parked_x=$((4 - pw))
x_is() { at; [ "$gx" -eq "$1" ]; }
e2e_check "with another program in front the window is parked" wait_for 10 x_is "$parked_x"
at
ytop=$gy
xdotool mousemove 1 $((ytop - 20))
e2e_check "the pointer at the edge above the window does nothing" holds_for 1 x_is "$parked_x"
xdotool mousemove 1 $((ytop + 100))
e2e_check "the pointer at the edge beside the window brings it back" wait_for 10 x_is 10
e2e_finish
