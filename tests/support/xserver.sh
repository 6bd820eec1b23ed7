#!/usr/bin/env bash
# An X server of a test's own: Xvfb on a free display. Source this file (it needs wait.sh).

# start_x_server FOLDER: starts Xvfb on a free display, writing its log to FOLDER/xvfb.log; sets
# XSERVER_PID and XSERVER_DISPLAY (":N"). When another X server that is ending still holds the
# display's sockets as this one starts (tests running side by side), programs could not reach
# this one: it is ended and another display is taken. The server does not reset when its last
# client leaves (a program that is killed), so the next program can always connect.
start_x_server() {
  local folder=$1 try number
  for try in 1 2 3 4 5; do
    rm -f "$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$folder/display" 2>>"$folder/xvfb.log" &
    XSERVER_PID=$!
    if wait_for_file 10 "$folder/display"; then
      number=$(cat "$folder/display")
      if _x_server_owns_sockets "$XSERVER_PID" "$number"; then
        XSERVER_DISPLAY=":$number"
        return 0
      fi
    fi
    kill "$XSERVER_PID" 2>/dev/null
    wait "$XSERVER_PID" 2>/dev/null
  done
  return 1
}

# _x_server_owns_sockets PID N: both listening sockets of display N (the abstract one and the
# file) belong to the process PID.
_x_server_owns_sockets() {
  local pid=$1 number=$2 name inode
  for name in "@/tmp/.X11-unix/X$number" "/tmp/.X11-unix/X$number"; do
    inode=$(awk -v p="$name" '$8 == p && $4 == "00010000" { print $7; exit }' /proc/net/unix)
    [ -n "$inode" ] || return 1
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF "socket:[$inode]" || return 1
  done
}
