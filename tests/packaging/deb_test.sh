#!/usr/bin/env bash
# The Debian package that CPack made, one case a run: its control fields,
# the files at their paths, lintian, the desktop entry, the metainfo, and
# the launcher of an unpacked copy, started from another folder (under
# tests/with_display.sh) or with its textures gone.
# Usage: deb_test.sh DEB_DIR VERSION APP_ID SOURCE_DIR BUILT_MURVO CASE
set -u
DEB_DIR=$1 VERSION=$2 app_id=$3 SOURCE=$4 BUILT=$5
MURVO=$BUILT ASSETS=$SOURCE/assets
# The program's own list of its texture files.
mapfile -t texture_files < <(sed -n 's/^ *{"\([^"]*\)", *[A-Z_]*},.*/\1/p' "$SOURCE/scene/texture_files.h")
source "$SOURCE/tests/e2e/lib.sh"

arch=$(dpkg --print-architecture)
deb=$DEB_DIR/murvo_${VERSION}_$arch.deb
if [ ! -f "$deb" ]; then
    echo "deb_test: no $deb; the package.deb test makes it" >&2
    exit 1
fi
# Unpacked into a folder whose name has a space, as a user's might.
root="$TMPDIR_E2E/un packed"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root" || { echo "deb_test: dpkg-deb cannot unpack $deb" >&2; exit 1; }
launcher=$root/usr/games/murvo
textures=$root/usr/share/games/murvo
desktop=$root/usr/share/applications/$app_id.desktop
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
icon_sides="16 24 32 48 64 128 256"

# The value of key $2 in the desktop entry's file $1.
desktop_key() {
    sed -n "s/^$2=//p" "$1"
}

case_control() {
    local field expected
    # The plugin that draws a native Wayland window's title bar.
    for field in Package:murvo "Version:$VERSION" "Architecture:$arch" Section:games \
        Recommends:libdecor-0-plugin-1-cairo; do
        expected=${field#*:}
        [ "$(dpkg-deb -f "$deb" "${field%%:*}")" = "$expected" ] ||
            fail "control: ${field%%:*} is '$(dpkg-deb -f "$deb" "${field%%:*}")', not '$expected'"
    done
    # Computed from the program's libraries, not written by hand.
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libsdl2-2.0-0 libbullet libgl1; do
        [[ $depends == *"$library"* ]] || fail "control: Depends has no $library: $depends"
    done
    [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 3 ] ||
        fail "control: no long description: $(dpkg-deb -f "$deb" Description)"
}

case_contents() {
    local expected actual
    expected=$(cat <<LIST | sort
usr/games/murvo
usr/libexec/murvo/murvo
usr/share/applications/$app_id.desktop
usr/share/doc/murvo/changelog.gz
usr/share/doc/murvo/copyright
usr/share/man/man6/murvo.6.gz
usr/share/metainfo/$app_id.metainfo.xml
$(for file in "${texture_files[@]}"; do echo "usr/share/games/murvo/$file"; done)
$(for side in $icon_sides; do echo "usr/share/icons/hicolor/${side}x$side/apps/$app_id.png"; done)
LIST
)
    actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
    [ "$actual" = "$expected" ] ||
        fail "contents: files differ from the list (< expected, > in the package):
$(diff <(echo "$expected") <(echo "$actual") | grep '^[<>]')"
    for program in "$launcher" "$root/usr/libexec/murvo/murvo"; do
        [ -x "$program" ] || fail "contents: ${program#"$root"} is not executable"
    done
    for file in "${texture_files[@]}"; do
        cmp -s "$textures/$file" "$ASSETS/$file" || fail "contents: $file differs from assets/$file"
    done
    local side size
    for side in $icon_sides; do
        size=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${side}x$side/apps/$app_id.png" 2>&1)
        [ "$size" = "${side}x$side" ] || fail "contents: the ${side}x$side icon is $size"
    done
    # The 32-pixel desktop icon is the window icon itself.
    local differ
    differ=$(compare -metric AE "$root/usr/share/icons/hicolor/32x32/apps/$app_id.png" \
        "$SOURCE/platform/win32/window_icon.ico" null: 2>&1)
    [ "$differ" = 0 ] || fail "contents: the 32x32 icon differs from the window icon in $differ pixels"
}

case_lintian() {
    local report
    report=$(lintian --fail-on error,warning "$deb" 2>&1) || fail "lintian: $report"
    echo "${report:-lintian: nothing to report}" >&2
}

case_desktop_entry() {
    local report exec
    report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $report"
    [ -z "$report" ] || fail "desktop entry: $report"
    for key in Name Comment Icon Categories; do
        [ -n "$(desktop_key "$desktop" "$key")" ] || fail "desktop entry: no $key"
    done
    [ "$(desktop_key "$desktop" Terminal)" = false ] || fail "desktop entry: Terminal is not false"
    # It starts the packaged launcher, and names an icon the package has.
    exec=$(desktop_key "$desktop" Exec)
    [ "$root$exec" -ef "$launcher" ] || fail "desktop entry: Exec=$exec is not the package's launcher"
    [ -f "$root/usr/share/icons/hicolor/48x48/apps/$(desktop_key "$desktop" Icon).png" ] ||
        fail "desktop entry: the package has no icon named $(desktop_key "$desktop" Icon)"
}

case_metainfo() {
    local report
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "metainfo: $report"
    grep -q "<release version=\"$VERSION\"" "$metainfo" || fail "metainfo: no release $VERSION"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "metainfo: it does not launch $app_id.desktop"
    grep -q "<screenshot type=\"default\">" "$metainfo" || fail "metainfo: no screenshot"
    for key in SPACE ESCAPE; do
        grep -q "<li>$key " "$metainfo" || fail "metainfo: the description does not explain $key"
    done
}

# The launcher of the unpacked package, started from an empty folder elsewhere
# (through a PATH lookup, as a user types it): the program's window, grouped
# with the menu entry, the same picture at rest as the build tree's program
# in the textures' own folder, and ESCAPE ends it with 0.
case_launcher_elsewhere() {
    local reference=$TMPDIR_E2E/reference.ppm packaged=$TMPDIR_E2E/packaged.ppm
    start_demo_window "build tree's program" || return
    wait_picture_stable "build tree's program" "$reference" 30 || return
    quit_with_keys "build tree's program" Escape

    local elsewhere=$TMPDIR_E2E/elsewhere
    mkdir -p "$elsewhere"
    MURVO=murvo
    PATH="$root/usr/games:$PATH" start_demo_window "launcher" "$elsewhere" || return
    local class
    class=$(xprop -id "$window" WM_CLASS 2>&1)
    [[ $class == *"\"$(desktop_key "$desktop" StartupWMClass)\""* ]] ||
        fail "launcher: WM_CLASS is $class, the desktop entry expects $(desktop_key "$desktop" StartupWMClass)"
    if wait_picture_stable "launcher" "$packaged" 30; then
        same_picture "$reference" "$packaged" ||
            fail "launcher: the picture at rest differs from the build tree's in $(pixels_changed "$reference" "$packaged") pixels"
    fi
    quit_with_keys "launcher" Escape
    [ -z "$(ls -A "$elsewhere")" ] || fail "launcher: files appeared in the folder it was started from: $(ls -A "$elsewhere")"
}

# Without its textures' folder the launcher says so and ends with 1; the
# program never starts.
case_launcher_without_textures() {
    rm -r "$textures"
    local message status
    message=$(cd "$TMPDIR_E2E" && env -u DISPLAY -u WAYLAND_DISPLAY "$launcher" 2>&1)
    status=$?
    [ "$status" = 1 ] || fail "without textures: exit $status"
    [[ $message == *"textures' folder"*"is missing"* ]] || fail "without textures: it said '$message'"
}

run_case "$6"
