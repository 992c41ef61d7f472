#!/usr/bin/env bash
# Starts the program (its path is the argument), waits for its main form titled with the new project it
# makes at its first show, closes it through the window manager and expects the program to end with 0.
# Run by scripts/with-xvfb.
set -u
"$1" &
program=$!
trap 'kill "$program" 2>/dev/null' EXIT
# On a first start the language selection comes before the main form: Enter takes its choice. A loaded
# machine may show either late, so both are looked for until the main form is there.
window=""
for _ in $(seq 80); do
    window=$(xdotool search --limit 1 --name '^ovixse - NewSkin' 2>/dev/null) && break
    if dialog=$(xdotool search --limit 1 --name '^Select Language$' 2>/dev/null); then
        xdotool windowactivate --sync "$dialog" key Return 2>/dev/null
    fi
    sleep 0.5
done
[ -n "$window" ] || { echo "no main form"; exit 1; }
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
