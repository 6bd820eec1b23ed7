#!/usr/bin/env bash
# Waiting in test scripts: for a condition, with a time limit. Source this file.
# A fixed sleep is a flaky test on a loaded machine; wait for what the test needs instead.

# _wait_now: the clock in milliseconds. _wait_deadline SECONDS: the clock SECONDS from now (which
# may have decimals).
_wait_now() { date +%s%3N; }
_wait_deadline() { awk -v now="$(_wait_now)" -v s="$1" 'BEGIN { printf "%.0f", now + s * 1000 }'; }

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or SECONDS have
# passed; succeeds when COMMAND did. COMMAND is asked once more at the end, so a condition met
# at the last moment counts.
wait_for() {
  local limit=$1; shift
  local deadline
  deadline=$(_wait_deadline "$limit")
  until "$@"; do
    [ "$(_wait_now)" -lt "$deadline" ] || { "$@"; return; }
    sleep 0.05
  done
}

# holds_for SECONDS COMMAND...: COMMAND succeeds every time it is run (every 50 ms) for SECONDS.
# Only for showing that something does NOT happen within a time (a window that must stay where it
# is); never to let work finish.
holds_for() {
  local limit=$1; shift
  local deadline
  deadline=$(_wait_deadline "$limit")
  while [ "$(_wait_now)" -lt "$deadline" ]; do
    "$@" || return 1
    sleep 0.05
  done
  "$@"
}

# wait_for_file SECONDS FILE: FILE exists and is not empty.
wait_for_file() { wait_for "$1" test -s "$2"; }

# wait_for_output SECONDS TEXT COMMAND...: COMMAND prints exactly TEXT.
wait_for_output() {
  local limit=$1 text=$2; shift 2
  _wait_output_is() { [ "$("$@" 2>/dev/null)" = "$text" ]; }
  wait_for "$limit" _wait_output_is "$@"
}

# wait_for_exit SECONDS PID: the process PID (a child of this shell) has ended.
wait_for_exit() {
  _wait_ended() { ! kill -0 "$1" 2>/dev/null; }
  wait_for "$1" _wait_ended "$2"
}
