#!/usr/bin/env bash
# CPU of a desktop program, the whole process with every thread, in percent
# of one core: while the dice move (0.5 s to 3.5 s after its window
# appears), at rest (20 s to 30 s), and hidden (unmapped 0.5 s after its
# window appears, from 1 s to 11 s), each the median of RUNS runs. The
# baseline is bench_bare_window, which clears and swaps at every frame.
# Usage (needs a display; one program at a time on an idle machine):
#   tests/with_display.sh bench/desktop_cpu.sh PROGRAM FOLDER TITLE [RUNS]
# e.g. tests/with_display.sh bench/desktop_cpu.sh build/murvo assets '-=Murvo=- Press SPACE to restart'
#      tests/with_display.sh bench/desktop_cpu.sh build/bench_bare_window . 'bare window'
set -u
program=$(realpath "$1") folder=$2 title=$3 runs=${4:-3}
ticks_per_second=$(getconf CLK_TCK)

cpu_ticks() {
    sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'
}

# Prints the id of the viewable window named exactly $1, waiting up to 10 s.
find_window() {
    local id
    for _ in $(seq 200); do
        for id in $(xdotool search --name "${1#-}" 2>/dev/null); do
            if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] &&
                xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.05
    done
    return 1
}

# Percent of a core process $1 uses from $2 s to $3 s after now.
cpu_between() {
    sleep "$2"
    local before after
    before=$(cpu_ticks "$1")
    sleep "$(echo "$3 - $2" | bc)"
    after=$(cpu_ticks "$1")
    echo "($after - $before) * 100 / $ticks_per_second / ($3 - $2)" | bc -l
}

# One run: prints "MOVING REST" or, with $1 = hidden, "HIDDEN".
one_run() {
    (cd "$folder" && exec "$program") >/dev/null 2>&1 &
    local pid=$! window
    if ! window=$(find_window "$title"); then
        echo "desktop_cpu: no window titled '$title'" >&2
        kill "$pid"
        return 1
    fi
    if [ "$1" = hidden ]; then
        sleep 0.5
        xdotool windowunmap "$window"
        cpu_between "$pid" 0.5 10.5
    else
        local moving rest
        moving=$(cpu_between "$pid" 0.5 3.5)
        rest=$(cpu_between "$pid" 16.5 26.5)
        echo "$moving $rest"
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", v[int((NR + 1) / 2)] }'
}

figures=$(mktemp)
trap 'rm -f "$figures"' EXIT
for _ in $(seq "$runs"); do
    shown=$(one_run shown) || exit 1
    hidden=$(one_run hidden) || exit 1
    echo "$shown $hidden" >>"$figures"
done
echo "$1: % of a core, median of $runs runs:" \
    "moving $(awk '{ print $1 }' "$figures" | median)," \
    "at rest $(awk '{ print $2 }' "$figures" | median)," \
    "hidden $(awk '{ print $3 }' "$figures" | median)"
