#!/usr/bin/env bash
# The browser build: builds the page with scripts/build-web.sh and runs the
# tests in tests/web/ in Debian's Chromium, headless, driven by puppeteer-core
# (from the lock file; no browser is downloaded). The resting picture is
# compared with the Linux build's, captured in the same run under Xvfb.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$root/build-web/tests"

missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v npm >/dev/null || missing+=(npm)
command -v node >/dev/null || missing+=(nodejs)
if [ ${#missing[@]} -gt 0 ]; then
    echo "web: installing ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
        echo "web: run as root, or install these packages: ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

dist=$("$root/scripts/build-web.sh" | tail -n1)
[ -x "$root/build/murvo" ] || "$root/scripts/build.sh" >/dev/null

# The same page with a texture package that lacks "3.bmp".
rm -rf "$work"
mkdir -p "$work/missing-3"
cp "$dist/index.html" "$dist/murvo.js" "$dist/murvo.wasm" "$work/missing-3/"
textures=()
for texture in floor.bmp floor1.bmp 1.bmp 2.bmp 4.bmp 5.bmp 6.bmp; do
    textures+=("$root/assets/$texture@$texture")
done
/usr/share/emscripten/tools/file_packager "$work/missing-3/textures.data" \
    --preload "${textures[@]}" --js-output="$work/missing-3/textures.js" >/dev/null

"$root/tests/with_display.sh" "$root/tests/web/linux_reference.sh" \
    "$root/build/murvo" "$root/assets" "$work/linux-resting.ppm"

cd "$root/tests/web"
npm ci --no-audit --no-fund --prefer-offline >/dev/null
MURVO_WEB_DIST="$dist" MURVO_WEB_MISSING_3="$work/missing-3" MURVO_LINUX_REFERENCE="$work/linux-resting.ppm" \
    node --test page.test.mjs
