#!/usr/bin/env bash
# Builds the browser version into dist/web/: index.html (the page), murvo.js
# and murvo.wasm (the program), textures.data and textures.js (the eight
# textures as preload data), and the web app's manifest,
# icons and service worker, from the web preset into build-web/. Installs
# what is missing first (needs root then), and builds Bullet for the target
# from Debian's source of it, unpacked where the preset looks for it. Extra
# arguments go to cmake's configure step.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$root/release/source-date.sh")}
build="$root/build-web"
dist="${MURVO_DIST:-$root/dist}/web"

"$root/scripts/setup.sh" emscripten binaryen cmake make dpkg-dev python3

# Emscripten's optimiser needs the JavaScript parser Debian installs there.
export NODE_PATH=/usr/share/nodejs
"$root/scripts/bullet-source.sh" "$build/source" >/dev/null
cd "$root"
cmake --preset web "$@" >/dev/null
cmake --build --preset web -j "$(nproc)"

rm -rf "$dist"
mkdir -p "$dist"
cp "$build/murvo.html" "$dist/index.html"
cp "$build/murvo.js" "$build/murvo.wasm" "$build/textures.data" "$build/textures.js" "$dist/"
# What makes it an app to keep: the manifest, its icons, and last the
# service worker that keeps all of them offline.
cp "$root/platform/web/manifest.webmanifest" "$dist/"
cp -r "$root/platform/web/icons" "$dist/"
"$root/release/web-worker.sh" "$dist"
echo "$dist"
