#!/usr/bin/env bash
# A flood of wake-ups on the single-instance socket (twenty thousand, from a process of the same
# user) neither ends nor stalls the running calculator: afterwards typing still evaluates, and
# closing keeps the pad in the settings file.
. "$(dirname "$0")/lib.sh"

e2e_start_x
dir=$(e2e_copy_run_folder)
settings="$dir/计算器.设"
rm -f "$settings"
e2e_picture_background "$dir"

e2e_start_app "$dir"
app=$E2E_APP_PID
w=$(e2e_wait_window "$app") || { e2e_check "the window appears" false; e2e_finish; exit 1; }
wait_for 10 test -s "$settings"
eval "$(xdotool getwindowgeometry --shell "$w")"
width=$WIDTH

clipboard_is() { [ "$(e2e_clipboard)" = "$1" ]; }

xdotool mousemove --window "$w" 100 56 click 1
e2e_wait_focus "$w"
xdotool type --delay 40 "1+1"
xdotool key Return
e2e_check "before the flood 1+1 evaluates" wait_for 10 clipboard_is "2"

socket=$(ls "$XDG_RUNTIME_DIR"/vexilo-*.sock 2>/dev/null | head -1)
e2e_check "the running calculator listens for wake-ups" test -S "$socket"
# Twenty thousand wake-ups: half on one connection, half on a hundred connections of a hundred.
perl -MIO::Socket::UNIX -e '
  my ($path) = @ARGV;
  my $s = IO::Socket::UNIX->new(Peer => $path) or die "connect: $!";
  print $s "wake\n" x 10000;
  close $s;
  for (1 .. 100) {
    my $c = IO::Socket::UNIX->new(Peer => $path) or die "connect: $!";
    print $c "wake\n" x 100;
    close $c;
  }' "$socket"
e2e_check "the flood was delivered" test $? -eq 0
# The program has read the whole flood once it has closed every connection of it: only its
# listening socket is left under the name it was made with. (Each wake-up clicks the window's
# caption with the real pointer, which a click of the test's own would meet.)
listener_name() {
  local inode
  for inode in $(ls -l "/proc/$app/fd" 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\].*/\1/p'); do
    awk -v i="$inode" '$7 == i && $4 == "00010000" && $8 != "" { print $8 }' /proc/net/unix
  done | head -1
}
listener=$(listener_name)
e2e_check "the program's listening socket is found" test -n "$listener"
flood_read() { [ "$(awk -v p="$listener" '$8 == p' /proc/net/unix | wc -l)" -le 1 ]; }
e2e_check "the program reads the whole flood" wait_for 60 flood_read
e2e_check "the calculator still runs after the flood" kill -0 "$app"

# It still answers: typing evaluates.
xdotool mousemove --window "$w" 100 80 click 1
xdotool type --delay 40 "6*7"
xdotool key Return
e2e_check "after the flood 6*7 evaluates (clipboard '$(e2e_clipboard)')" wait_for 20 clipboard_is "42"
e2e_check "and the calculator still runs" kill -0 "$app"

# Closing keeps the pad.
xdotool mousemove --window "$w" $((width - 25)) 10 click 1
if e2e_wait_exit "$app" 10; then wait "$app"; status=$?; else status="still running"; fi
e2e_check "the close button ends the program" test "$status" != "still running"
e2e_check "the program ended normally (status $status)" test "$status" = 0
holds() { grep -aqF "$(printf '%s' "$1" | iconv -f UTF-8 -t GBK)" "$settings"; }
e2e_check "the settings file holds the line before the flood" holds "1＋1=2"
e2e_check "and the line after it" holds "6×7=42"
e2e_finish
