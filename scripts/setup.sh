#!/usr/bin/env bash
# Installs what the project needs on a Debian machine: with --run only what
# building and running the demo take (scripts/run.sh), with no argument
# that and what the tests and the release take besides, or only the
# packages named. Does nothing when everything is already there; needs root
# otherwise.
# Usage: setup.sh [--run | PACKAGE...]
set -eu
# The compiler and libraries of the program and its tools, and a virtual X
# server with a screenshot tool for machines without a display.
run_packages=(
    build-essential cmake pkg-config zlib1g-dev
    libsdl2-dev libbullet-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
    xvfb xfonts-base imagemagick
)
# Tests, benchmarks, fuzzing, and checking the packages.
test_packages=(
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev libstb-dev
    xauth xdotool x11-utils openbox apitrace valgrind python3 python3-pil
    dpkg-dev file lintian desktop-file-utils appstream icoutils unzip gnupg nodejs weston libdecor-0-plugin-1-cairo
    wixl msitools python3-olefile osslsigncode
)
case "${1:-}" in
    --run) packages=("${run_packages[@]}") ;;
    "") packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) packages=("$@") ;;
esac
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
# Another installation running (another script's setup) is waited for.
apt-get -o DPkg::Lock::Timeout=900 update -qq
apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
