#!/usr/bin/env bash
# Installs what the project needs to build, run and test on a Debian machine,
# or only the packages named. Does nothing when everything is already there;
# needs root otherwise.
# Usage: setup.sh [PACKAGE...]
set -eu
packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev
    libsdl2-dev libbullet-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
    xvfb xauth xfonts-base xdotool x11-utils imagemagick apitrace valgrind
    python3 python3-pil dpkg-dev
)
[ $# -eq 0 ] || packages=("$@")
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "setup: run as root, or install these packages: ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
