#!/usr/bin/env bash
# Installs what building and running need, builds and starts the demo from
# the textures' folder. With no display it runs on a virtual X server for a
# few seconds and saves a screenshot instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --run
"$root/scripts/build.sh" >/dev/null
cd "$root/assets"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$root/build/murvo"
fi
shot="$root/out/screenshot.png"
mkdir -p "$root/out"
"$root/tests/with_display.sh" bash -c '
    "$1" & demo=$!
    sleep 4
    import -window root -crop 800x600+0+0 "$2"
    kill $demo; wait $demo 2>/dev/null || true
' _ "$root/build/murvo" "$shot"
echo "No display: ran the demo on a virtual one; screenshot saved to $shot"
