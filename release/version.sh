#!/usr/bin/env bash
# Prints the project's version, as set on the project() line of
# CMakeLists.txt, for the scripts that name files after it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
version=$(sed -n 's/^project(murvo VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "version: no 'project(murvo VERSION X.Y.Z' line in CMakeLists.txt" >&2; exit 1; }
echo "$version"
