#!/usr/bin/env bash
# The browser build: builds the page with scripts/build-web.sh and runs the
# tests in tests/web/ in three engines: Debian's Chromium (headless) and
# Firefox ESR, driven by puppeteer-core, and WebKitGTK's MiniBrowser through
# WebKitWebDriver and selenium-webdriver (from the lock file; no browser is
# downloaded). Firefox and WebKit draw WebGL only in a window: the tests run
# on an Xvfb of their own. The resting picture is compared with the Linux
# build's, captured in the same run under Xvfb.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
work="$root/build-web/tests"

# Commands rather than packages: a machine may have Node.js from elsewhere.
missing=()
command -v chromium >/dev/null || missing+=(chromium)
command -v firefox-esr >/dev/null || missing+=(firefox-esr)
command -v WebKitWebDriver >/dev/null || missing+=(webkit2gtk-driver)
command -v npm >/dev/null || missing+=(npm)
command -v node >/dev/null || missing+=(nodejs)
[ ${#missing[@]} -eq 0 ] || "$root/scripts/setup.sh" "${missing[@]}"

dist=$("$root/scripts/build-web.sh" | tail -n1)
[ -x "$root/build/murvo" ] || "$root/scripts/build.sh" >/dev/null

# The same page with other texture packages: "3.bmp" missing or truncated,
# and a floor texture whose sides are not powers of two.
rm -rf "$work"
texture_variant() {
    local page="$work/$1" textures=()
    mkdir -p "$page/files"
    cp -r "$dist/." "$page/"
    cp "$root"/assets/*.bmp "$page/files/"
    case $1 in
        missing-3) rm "$page/files/3.bmp" ;;
        truncated-3) head -c 100 "$root/assets/3.bmp" >"$page/files/3.bmp" ;;
        floor-120) convert "$root/assets/floor.bmp" -resize '120x120!' "BMP3:$page/files/floor.bmp" ;;
    esac
    for file in "$page"/files/*.bmp; do textures+=("$file@$(basename "$file")"); done
    /usr/share/emscripten/tools/file_packager "$page/textures.data" \
        --preload "${textures[@]}" --js-output="$page/textures.js" >/dev/null
}
for variant in missing-3 truncated-3 floor-120; do texture_variant $variant; done

"$root/tests/with_display.sh" "$root/tests/web/linux_reference.sh" \
    "$root/build/murvo" "$root/assets" "$work/linux-resting.ppm"

cd "$root/tests/web"
npm ci --no-audit --no-fund --prefer-offline >/dev/null
MURVO_WEB_DIST="$dist" MURVO_WEB_VARIANTS="$work" MURVO_LINUX_REFERENCE="$work/linux-resting.ppm" \
    MURVO_WINDOW_ICON="$root/platform/win32/window_icon.ico" "$root/tests/with_display.sh" node --test page.test.mjs pace.test.mjs devices.test.mjs install.test.mjs
