#!/usr/bin/env bash
# release/source-date.sh in small trees made of it alone: a checkout dates
# by its last commit even when git finds it owned by another user; a
# `git archive` unpacked inside another repository dates by the archived
# commit, not the outer one's; a copy with neither, or a checkout git
# cannot read, stops with an error that says why and prints no date.
# Usage: source_date_test.sh SOURCE_DIR
set -u
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
unset SOURCE_DATE_EPOCH GIT_DIR GIT_WORK_TREE

# A repository at $1 holding the date's script and what it reads (and
# CMakeLists.txt, whose time a file-dated release would take), committed at time $2.
repository() {
    mkdir -p "$1/release"
    cp "$source_dir/release/source-date.sh" "$source_dir/release/source-date.txt" "$1/release/"
    cp "$source_dir/.gitattributes" "$source_dir/CMakeLists.txt" "$1/"
    git -C "$1" init --quiet
    git -C "$1" add -A
    GIT_COMMITTER_DATE="@$2 +0000" git -C "$1" commit --quiet -m tree
}
repository "$work/checkout" 1600000000
# The archive unpacked in a folder of another repository, committed later.
repository "$work/outer" 1700000000
mkdir -p "$work/outer/vendor/tree"
git -C "$work/checkout" archive HEAD | tar -x -C "$work/outer/vendor/tree"
# A plain copy of the checkout: no .git, the date's file as committed.
mkdir "$work/copy"
git -C "$work/checkout" archive HEAD | tar -x -C "$work/copy"
cp "$source_dir/release/source-date.txt" "$work/copy/release/"
touch -d @1234567890 "$work/copy/release/source-date.sh"
# A checkout whose .git names a repository that is not there.
mkdir -p "$work/broken/release"
cp "$work/checkout/release/"* "$work/broken/release/"
echo "gitdir: $work/nowhere" >"$work/broken/.git"

# tree | environment | printed date (empty: fails) | what standard error says
cases=(
    "checkout||1600000000|the last commit of"
    "checkout|GIT_TEST_ASSUME_DIFFERENT_OWNER=1|1600000000|the last commit of"
    "outer/vendor/tree||1600000000|source archive"
    "copy|||set SOURCE_DATE_EPOCH"
    "broken|||not a git repository"
)
for row in "${cases[@]}"; do
    IFS='|' read -r tree environment expected said <<<"$row"
    printed=$(env $environment "$work/$tree/release/source-date.sh" 2>"$work/err")
    status=$?
    if [ -n "$expected" ] && [ "$status" != 0 ]; then
        fail "$tree $environment: failed: $(cat "$work/err")"
    elif [ -z "$expected" ] && [ "$status" = 0 ]; then
        fail "$tree $environment: succeeded, printing $printed"
    fi
    [ "$printed" = "$expected" ] || fail "$tree $environment: printed '$printed', not '$expected'"
    grep -q "$said" "$work/err" || fail "$tree $environment: does not say '$said': $(cat "$work/err")"
done
[ "$failures" = 0 ] && echo "passed"
