#!/usr/bin/env bash
# Runs the real program on a virtual X server and records one throw: a PNG
# screenshot of the dice at rest and an animated GIF of the fall.
# Usage: tools/capture.sh [OUT_DIR]   (default docs/; needs a built build/murvo)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root/docs}" 2>/dev/null && pwd || { mkdir -p "$1" && cd "$1" && pwd; })
murvo="$root/build/murvo"
[ -x "$murvo" ] || { echo "capture: build first (scripts/build.sh)" >&2; exit 1; }

frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

record() {
    cd "$root/assets"
    "$murvo" &
    local demo=$!
    # Wait for the first frame, then grab the screen as fast as it allows.
    for _ in $(seq 50); do
        xdotool search --name "Murvo=- Press SPACE" >/dev/null 2>&1 && break
        sleep 0.1
    done
    local start=$(date +%s%N) i=0
    while [ $(( ($(date +%s%N) - start) / 1000000 )) -lt 5000 ]; do
        import -window root -silent "$frames/$(printf %04d $i).xwd"
        i=$((i + 1))
    done
    echo $(( ($(date +%s%N) - start) / 1000000 / i )) >"$frames/interval"
    sleep 1
    import -window root -silent "$frames/rest.xwd"
    kill "$demo"
    wait "$demo" 2>/dev/null || true
}
export -f record
export root murvo frames
"$root/tests/with_display.sh" bash -c record

convert "$frames/rest.xwd" -crop 800x600+0+0 +repage "$out/screenshot.png"
# GIF delays are in hundredths of a second.
delay=$(( $(cat "$frames/interval") / 10 ))
convert -delay "$delay" "$frames"/0*.xwd -crop 800x600+0+0 +repage -resize 480x360 \
    -fuzz 2% -layers Optimize -loop 0 "$out/throw.gif"
echo "capture: $out/screenshot.png"
echo "capture: $out/throw.gif ($(ls "$frames"/0*.xwd | wc -l) frames, ${delay}0 ms apart)"
