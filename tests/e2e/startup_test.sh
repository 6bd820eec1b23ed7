#!/usr/bin/env bash
# The calculator starts in a fresh folder, creates its settings file, shows its window with the
# frame, the toolbar and the pad, can be moved, closes through the frame's close button writing
# the file, and starts again with its pad and its place as they were.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
# A picture background, so that the window looks the same whatever the screen shows behind it.
mkdir -p "$dir/皮肤"
printf '[设置]\r\n背景=sky.jpg\r\n' | iconv -f UTF-8 -t GBK >"$dir/皮肤/配置.INI"

geometry() { xdotool getwindowgeometry --shell "$1" | tr '\n' ' '; }
value_of() { sed -n "s/.*$1=\([0-9-]*\).*/\1/p" <<<"$2"; }

e2e_start_app "$dir"
first=$E2E_APP_PID
w=$(e2e_wait_window "$first") || { echo "no window"; e2e_check "the window appears" false; e2e_finish; exit 1; }
sleep 1
e2e_check "the settings file is created at start" test -f "$settings"

g=$(geometry "$w")
width=$(value_of WIDTH "$g"); height=$(value_of HEIGHT "$g")
x=$(value_of X "$g"); y=$(value_of Y "$g")
echo "window at $x,$y size ${width}x$height"
# First start: 5400 x 4100 twips, widened by the window's own minimum of 6150 twips (410 pixels).
e2e_check "the first-start window is 410 pixels wide" test "$width" -eq 410
e2e_check "the first-start window is about 273 pixels high" test "$height" -ge 272 -a "$height" -le 274

# A line in the pad, evaluated, so that something of the pad survives the restart.
xdotool mousemove --window "$w" 100 120 click 1
sleep 0.3
xdotool type --delay 60 "12+30"
xdotool key Return
sleep 0.8

# More lines than the pad shows; then the wheel over the pad: up to the top (extra notches do
# nothing there) and two notches down.
for i in $(seq 12); do xdotool type --delay 40 "$i"; xdotool key Return; sleep 0.1; done
sleep 0.5
xdotool mousemove --window "$w" 150 150
for n in $(seq 20); do xdotool click 4; sleep 0.05; done
for n in 1 2; do xdotool click 5; sleep 0.15; done
sleep 0.5

shot="${VEXILO_BUILD_DIR:-$E2E_TMP}/main-window.png"
import -window root -crop "$((width + 40))x$((height + 40))+$((x - 20))+$((y - 20))" "$shot" 2>/dev/null
echo "screenshot: $shot"

# Move the window by its caption: press, drag, release.
xdotool mousemove --window "$w" 150 12 mousedown 1
sleep 0.2
xdotool mousemove_relative --sync -- -60 -40
sleep 0.2
xdotool mousemove_relative --sync -- -40 -30
sleep 0.2
xdotool mouseup 1
sleep 0.5
g=$(geometry "$w")
nx=$(value_of X "$g"); ny=$(value_of Y "$g")
echo "moved to $nx,$ny"
e2e_check "dragging the caption moves the window" test "$nx" -lt "$x" -a "$ny" -lt "$y"

# Resize by the size grip at the bottom right corner: press, drag, release.
xdotool mousemove --window "$w" $((width - 3)) $((height - 3)) mousedown 1
sleep 0.2
xdotool mousemove_relative --sync -- 40 30
sleep 0.2
xdotool mousemove_relative --sync -- 40 30
sleep 0.3
xdotool mouseup 1
sleep 0.8
g=$(geometry "$w")
echo "resized to $(value_of WIDTH "$g")x$(value_of HEIGHT "$g")"
e2e_check "dragging the size grip makes the window larger" test "$(value_of WIDTH "$g")" -gt "$width" -a "$(value_of HEIGHT "$g")" -gt "$height"
width=$(value_of WIDTH "$g"); height=$(value_of HEIGHT "$g")
import -window root -crop "$((width + 40))x$((height + 40))+$((nx - 20))+$((ny - 20))" "$E2E_TMP/resized.png" 2>/dev/null
[ -n "${VEXILO_BUILD_DIR:-}" ] && cp "$E2E_TMP/resized.png" "$VEXILO_BUILD_DIR/main-window-resized.png"

# Close through the frame's close button (the rightmost, 40 pixels wide, 5 from the right edge).
xdotool mousemove --window "$w" $((width - 25)) 10
sleep 0.3
xdotool click 1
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
w=$(e2e_wait_window "$second") || { e2e_check "the window appears again" false; e2e_finish; exit 1; }
sleep 1
g=$(geometry "$w")
echo "started again at $(value_of X "$g"),$(value_of Y "$g")"
e2e_check "the window comes back where it was left" test "$(value_of X "$g")" -eq "$nx" -a "$(value_of Y "$g")" -eq "$ny"
e2e_check "the window comes back at its size" test "$(value_of WIDTH "$g")" -eq "$width"
xdotool mousemove --window "$w" $((width - 25)) 10
sleep 0.3
xdotool click 1
e2e_check "the second run closes too" e2e_wait_exit "$second" 10
e2e_check "the pad's line survived the second run" grep -aq "30=42" "$settings"

# The end of the session (a terminate signal) closes the window as its close button does.
e2e_start_app "$dir"
third=$E2E_APP_PID
w=$(e2e_wait_window "$third") || { e2e_check "the window appears a third time" false; e2e_finish; exit 1; }
sleep 1
before=$(md5sum <"$settings")
xdotool mousemove --window "$w" 100 70 click 1
sleep 0.3
xdotool type --delay 60 "88"
sleep 0.5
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
w=$(e2e_wait_window "$parked") || { e2e_check "the auto-hide window appears" false; e2e_finish; exit 1; }
sleep 1
xdotool mousemove --window "$w" 200 150 click 1
sleep 0.5
other="$E2E_TMP/other"
mkdir -p "$other"
cp -a "$VEXILO_RUN_DIR/." "$other/"
e2e_start_app "$other"
ow=$(e2e_wait_window "$E2E_APP_PID") || { e2e_check "the other program appears" false; e2e_finish; exit 1; }
sleep 0.5
xdotool windowmove "$ow" 700 100
sleep 0.3
xdotool mousemove --window "$ow" 200 150 click 1
sleep 2
g=$(xdotool getwindowgeometry --shell "$w" | tr '\n' ' ')
parked_x=$((4 - $(value_of WIDTH "$g")))
e2e_check "with another program in front the window is parked ($(value_of X "$g"))" test "$(value_of X "$g")" -eq "$parked_x"
ytop=$(value_of Y "$g")
xdotool mousemove 1 $((ytop - 20))
sleep 1
g=$(xdotool getwindowgeometry --shell "$w" | tr '\n' ' ')
e2e_check "the pointer at the edge above the window does nothing" test "$(value_of X "$g")" -eq "$parked_x"
xdotool mousemove 1 $((ytop + 100))
sleep 2
g=$(xdotool getwindowgeometry --shell "$w" | tr '\n' ' ')
e2e_check "the pointer at the edge beside the window brings it back ($(value_of X "$g"))" test "$(value_of X "$g")" -eq 10
e2e_finish
