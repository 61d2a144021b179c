#!/usr/bin/env bash
# The MSI (release/build-msi.sh) under Wine's msiexec, in a fresh Wine
# prefix of its own, on a virtual X server: a silent install puts the
# files, the Start-menu shortcut and one installed-apps entry in place; the
# program started from the shortcut draws the Linux build's resting
# picture; installing the same version again, then a later one made here,
# leaves one entry; a silent removal leaves nothing of ours in the prefix
# (files, folders, the shortcut, our values under HKCU\Software, the
# installer's records of the product).
# Usage: msi_test.sh CMAKE WINDOWS_BUILD LINUX_BUILD ASSETS
set -u
CMAKE=$1 BUILD=$2 LINUX_BUILD=$3 ASSETS=$4
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
MURVO=$LINUX_BUILD/murvo
source "$here/../e2e/lib.sh"
[ -x "$MURVO" ] || { echo "msi_test: no Linux build at $MURVO" >&2; exit 1; }

work=$(mktemp -d "$BUILD/msi-test.XXXXXX")
cleanup() {
    [ -n "${demo:-}" ] && ! program_gone && stop_demo
    "$wineserver" -k 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix
export WINEPREFIX=$prefix WINEDEBUG=-all
# Wine's menu builder would copy the shortcut into this machine's own menus.
export WINEDLLOVERRIDES="winemenubuilder.exe=d" HOME=$work/home
mkdir "$HOME"
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver
[ -x "$wine" ] || wine=wine
[ -x "$wineserver" ] || wineserver=wineserver

# The program's folder as the zip holds it, and an MSI of this version and
# of a later one.
version=$("$root/release/version.sh")
later=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")
"$CMAKE" --install "$BUILD" --prefix "$work/folder" >/dev/null || { echo "msi_test: cmake --install failed" >&2; exit 1; }
for v in "$version" "$later"; do
    MURVO_DIST=$work/dist "$root/release/build-msi.sh" "$work/folder" "$v" >/dev/null 2>"$work/build.log" ||
        { echo "msi_test: build-msi.sh $v failed: $(cat "$work/build.log")" >&2; exit 1; }
done
msi() { echo "Z:$work/dist/murvo-$1-windows-x64.msi" | tr / '\\'; }

"$here/wine_prefix.sh" "$prefix" || exit 1
user_dir=$(echo "$prefix"/drive_c/users/*/AppData | sed 's|/AppData$||')
installed=$user_dir/AppData/Local/Programs/Murvo
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Murvo dice.lnk"
# What the prefix holds before: every file, and its registry.
files_now() { (cd "$prefix" && find . -path ./dosdevices -prune -o -type f -print | sort); }
files_before=$(files_now)

# Case $1: msiexec with the rest, silently; must end with status 0.
msiexec() {
    local label=$1 status
    shift
    "$wine" msiexec "$@" /qn >"$work/msiexec.log" 2>&1
    status=$?
    "$wineserver" -w
    [ "$status" = 0 ] || fail "$label: msiexec $* ended with $status: $(tail -n 5 "$work/msiexec.log")"
}

# The installed apps' entries of ours, one "{PRODUCT CODE}|||NAME" a line.
entries() { "$wine" uninstaller --list 2>/dev/null | tr -d '\r' | grep -F '|||Murvo dice'; }

# The values of the installed-apps key of product $1 in the registry file, one NAME=VALUE a line.
entry_values() {
    key='[Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\'"$1]" \
        awk 'index($0, ENVIRON["key"]) == 1 { inside = 1; next } /^\[/ { inside = 0 } inside && /^"/' "$prefix/system.reg" |
        sed 's/^"\([^"]*\)"=/\1=/; s/\\\\/\\/g'
}

# Case $1: one entry, for version $2, with what the installed apps show.
expect_one_entry() {
    local list code values
    list=$(entries)
    [ "$(grep -c . <<<"$list")" = 1 ] || { fail "$1: installed apps show [$(paste -sd ' ' <<<"$list")], not one entry"; return; }
    code=${list%%|*}
    values=$(entry_values "$code")
    for line in 'DisplayName="Murvo dice"' "DisplayVersion=\"$2\"" 'Publisher="Murvo developers"' \
        "InstallLocation=\"C:\\users\\$(basename "$user_dir")\\AppData\\Local\\Programs\\Murvo\\\""; do
        grep -qxF "$line" <<<"$values" || fail "$1: the entry of $code has no $line: $(paste -sd ' ' <<<"$values")"
    done
    grep -qx 'Size="[1-9][0-9]*"' <<<"$values" || fail "$1: the entry of $code gives no size"
    grep -q '^"ProductIcon"=".*murvo.ico"$' "$prefix/user.reg" || fail "$1: no icon recorded for the product"
    codes_seen+=("$code")
    echo "$1: installed apps show $list" >&2
}

codes_seen=()
msiexec "install" /i "$(msi "$version")"
diff <(cd "$work/folder" && ls) <(cd "$installed" 2>/dev/null && ls) >"$work/diff" ||
    fail "install: the installed folder differs from the program's: $(cat "$work/diff")"
cmp -s "$work/folder/murvo.exe" "$installed/murvo.exe" || fail "install: murvo.exe installed is not the one packed"
[ -f "$shortcut" ] || fail "install: no shortcut $shortcut"
expect_one_entry "install" "$version"

# The shortcut, opened as the Start menu opens it, starts the installed
# program in its folder, which reads its textures there.
start_from_shortcut() {
    (exec "$wine" start /wait /unix "$shortcut") >/dev/null 2>"$TMPDIR_E2E/wine.log" &
    demo=$!
}
picture() {
    local linux=$TMPDIR_E2E/linux.ppm windows=$TMPDIR_E2E/windows.ppm differ
    start_demo_window "Linux reference" || return
    wait_picture_stable "Linux reference" "$linux" 30 || return
    quit_with_keys "Linux reference" Escape
    start_from_shortcut
    if ! window=$(poll 60 viewable_window "$title"); then
        fail "shortcut: no window titled '$title'; Wine said: $(tail -n 5 "$TMPDIR_E2E/wine.log")"
        stop_demo
        return
    fi
    wait_picture_stable "shortcut" "$windows" 30 || return
    differ=$(compare -metric AE -fuzz 2% "$linux" "$windows" null: 2>&1)
    echo "shortcut: $differ of 480000 pixels differ from the Linux build's picture at rest" >&2
    [ "${differ:-480000}" -le 500 ] 2>/dev/null || fail "shortcut: $differ pixels differ from the Linux build's"
    quit_with_keys "shortcut" Escape
    "$wineserver" -w
}
picture

msiexec "same version again" /i "$(msi "$version")"
expect_one_entry "same version again" "$version"
msiexec "later version" /i "$(msi "$later")"
expect_one_entry "later version" "$later"

msiexec "removal" /x "$(msi "$later")"
[ -z "$(entries)" ] || fail "removal: installed apps still show $(entries)"
diff <(echo "$files_before") <(files_now) >"$work/diff" || fail "removal: files left or gone: $(cat "$work/diff")"
for folder in "$installed" "$(dirname "$installed")" "$shortcut"; do
    [ ! -e "$folder" ] || fail "removal: $folder is left"
done

# A product code as the installer's records write it: each group of the
# first three reversed, each byte of the rest swapped.
packed() {
    local hex=${1//[\{\}-]/} out="" i
    out=$(rev <<<"${hex:0:8}")$(rev <<<"${hex:8:4}")$(rev <<<"${hex:12:4}")
    for ((i = 16; i < 32; i += 2)); do
        out+=${hex:i+1:1}${hex:i:1}
    done
    echo "$out"
}
upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-F-]*\)".*/\1/p' "$root/packaging/windows/murvo.wxs")
codes=()
for code in "${codes_seen[@]}" "$upgrade_code"; do
    codes+=("${code//[\{\}]/}" "$(packed "$code")")
done
for file in "$prefix/user.reg" "$prefix/system.reg"; do
    left=$(grep -n -i -F -e Murvo "${codes[@]/#/-e}" "$file")
    [ -z "$left" ] || fail "removal: $(basename "$file") still holds: $(head -n 5 <<<"$left")"
done
finish
