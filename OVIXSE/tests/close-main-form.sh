#!/usr/bin/env bash
# Starts the program (its path is the argument), waits for its main form titled with the new project it
# makes at its first show, closes it through the window manager and expects the program to end with 0.
# Run by scripts/with-xvfb.
set -u
"$1" &
program=$!
trap 'kill "$program" 2>/dev/null' EXIT
find_main_form() { timeout "$1" xdotool search --sync --limit 1 --name '^ovixse - NewSkin'; }
# On a first start the language selection comes before the main form: Enter takes its choice.
window=$(find_main_form 10) || {
    xdotool key Return
    window=$(find_main_form 20)
} || { echo "no main form"; exit 1; }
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
