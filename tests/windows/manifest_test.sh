#!/usr/bin/env bash
# The built murvo.exe carries its application manifest: aware of each
# monitor's DPI (version 2, then 1; and the older systems' entry), run as
# the user who starts it, on the Windows versions it names.
# Usage: manifest_test.sh MURVO_EXE
set -u
manifest=$(wrestool -x --raw --type=24 --name=1 "$1" 2>&1) || { echo "FAIL: no manifest: $manifest" >&2; exit 1; }
failures=0
for entry in '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true/pm</dpiAware>' 'level="asInvoker"' \
    '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' '<supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>'; do
    grep -qF -- "$entry" <<<"$manifest" || { echo "FAIL: the manifest has no $entry" >&2; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] && echo passed
