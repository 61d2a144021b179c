#!/usr/bin/env bash
# Saves the Linux build's resting picture as a PPM: starts the program in the
# textures' folder on the virtual display this runs on, captures its window
# every half second, and keeps the first capture that equals the one before.
# Usage (under tests/with_display.sh): linux_reference.sh MURVO ASSETS OUT.ppm
set -eu
murvo=$1 assets=$2 out=$3
work=$(mktemp -d)
(cd "$assets" && exec "$murvo") 2>"$work/stderr" &
demo=$!
trap 'kill $demo 2>/dev/null; wait $demo 2>/dev/null; rm -rf "$work"' EXIT
capture() { import -window root -crop 800x600+0+0 -depth 8 "ppm:$1" 2>/dev/null; }
sleep 1
capture "$work/previous.ppm" || true
for _ in $(seq 60); do
    sleep 0.5
    kill -0 $demo 2>/dev/null || { echo "linux_reference: the program ended: $(cat "$work/stderr")" >&2; exit 1; }
    capture "$work/current.ppm" || continue
    if cmp -s "$work/previous.ppm" "$work/current.ppm"; then
        mv "$work/current.ppm" "$out"
        exit 0
    fi
    mv "$work/current.ppm" "$work/previous.ppm"
done
echo "linux_reference: the picture did not settle in 30 s" >&2
exit 1
