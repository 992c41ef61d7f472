#!/usr/bin/env bash
# Starts the program (its path is the argument), waits for its main form, closes it through the window
# manager and expects the program to end with 0. Run by scripts/with-xvfb.
set -u
"$1" &
program=$!
trap 'kill "$program" 2>/dev/null' EXIT
window=$(timeout 20 xdotool search --sync --limit 1 --name '^ovixse$') || { echo "no main form"; exit 1; }
xdotool windowactivate --sync "$window" key alt+F4
for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$program" 2>/dev/null && { echo "ovixse still runs after its main form closed"; exit 1; }
wait "$program"
status=$?
trap - EXIT
[ "$status" -eq 0 ] || { echo "ovixse ended with $status"; exit 1; }
echo "ovixse showed its main form and ended when it closed"
