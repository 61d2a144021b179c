#!/usr/bin/env bash
# Prints the time every file of a release is dated (seconds since 1970):
# the last commit's, so that any build of one commit gives the same files,
# and says on standard error which date it is and where it came from.
# In a git checkout (this tree is the checkout's top), git's last commit;
# in a source archive made by `git archive`, the commit's date that git
# wrote into release/source-date.txt (export-subst, .gitattributes). Anything
# else is an error: a file's time would date each copy differently.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
stamp=$root/release/source-date.txt

# Says which date is used and where it came from, then prints it.
found() {
    echo "source-date: $1 ($(date -u -d "@$1" '+%Y-%m-%d %H:%M:%S UTC')), $2" >&2
    echo "$1"
}

# Only a checkout whose top is this tree: an archive unpacked inside another
# repository must not take that repository's commit.
if [ -e "$root/.git" ]; then
    # Whoever builds from this tree runs its scripts already: git may trust
    # it too, whoever owns it (root building a user's checkout).
    if ! date=$(git -c safe.directory="$root" -C "$root" log -1 --format=%ct); then
        echo "source-date: git could not read the last commit of $root (its message is above);" \
            "repair the checkout, or set SOURCE_DATE_EPOCH to the commit's time" >&2
        exit 1
    fi
    [[ $date =~ ^[0-9]+$ ]] || { echo "source-date: $root has no commit yet; commit, or set SOURCE_DATE_EPOCH" >&2; exit 1; }
    found "$date" "the last commit of $root ($(git -c safe.directory="$root" -C "$root" rev-parse --short HEAD))"
    exit 0
fi
if [ -f "$stamp" ]; then
    date=$(tr -d '[:space:]' <"$stamp")
    if [[ $date =~ ^[0-9]+$ ]]; then
        found "$date" "the commit the source archive was made from ($stamp)"
        exit 0
    fi
fi
echo "source-date: $root is neither a git checkout nor a source archive made by 'git archive'" \
    "(release/source-date.txt holds no date): nothing dates the release;" \
    "set SOURCE_DATE_EPOCH to the commit's time (git log -1 --format=%ct)" >&2
exit 1
