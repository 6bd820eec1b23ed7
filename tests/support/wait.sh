#!/usr/bin/env bash
# Waiting in test scripts: for a condition, with a time limit. Source this file.
# A fixed sleep is a flaky test on a loaded machine; wait for what the test needs instead.

# wait_for SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds or SECONDS have
# passed; succeeds when COMMAND did.
wait_for() {
  local limit=$1; shift
  local deadline=$(( $(date +%s%N) + limit * 1000000000 ))
  until "$@"; do
    [ "$(date +%s%N)" -lt "$deadline" ] || { "$@"; return; }
    sleep 0.05
  done
}

# wait_for_file SECONDS FILE: FILE exists and is not empty.
wait_for_file() { wait_for "$1" test -s "$2"; }

# wait_for_output SECONDS TEXT COMMAND...: COMMAND prints exactly TEXT.
wait_for_output() {
  local limit=$1 text=$2; shift 2
  _wait_output_is() { [ "$("$@" 2>/dev/null)" = "$text" ]; }
  wait_for "$limit" _wait_output_is "$@"
}
