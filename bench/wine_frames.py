#!/usr/bin/env python3
"""murvo.exe under Wine, timed from outside with the present probe (the
Linux build's tests/e2e/libpresent_probe.so), which notes every image the
software GL puts to the X server, one per presented frame:

- exec to the first presented frame, with a warm prefix, both with Wine's
  session (wineserver) already running and with none;
- the period between presented frames over a longer run: median, 1st
  percentile and more.

Needs a display, for example through tests/with_display.sh:
  tests/with_display.sh bench/wine_frames.py build-windows/murvo.exe \
      build/tests/e2e/libpresent_probe.so assets build-windows/wine-prefix [RUNS] [SECONDS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

WINE = "/usr/lib/wine/wine64" if os.access("/usr/lib/wine/wine64", os.X_OK) else "wine"
WINESERVER = "/usr/lib/wine/wineserver" if os.access("/usr/lib/wine/wineserver", os.X_OK) else "wineserver"


def frame_times(log_path):
    """Monotonic nanoseconds of the frame-sized puts so far."""
    times = []
    with open(log_path) as log:
        for line in log:
            fields = line.split()
            if len(fields) == 3 and int(fields[1]) >= 800 and int(fields[2]) >= 600:
                times.append(int(fields[0]))
    return times


def start(exe, probe, assets, log_path):
    env = dict(os.environ, LD_PRELOAD=probe, MURVO_PRESENT_LOG=log_path, WINEDEBUG="-all")
    return subprocess.Popen([WINE, exe], cwd=assets, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_until(exe, probe, assets, frames, deadline_s):
    """Starts the program, waits for `frames` frames; returns the exec time
    and the frame times."""
    with tempfile.NamedTemporaryFile(suffix=".log") as log:
        began = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        program = start(exe, probe, assets, log.name)
        end = time.monotonic() + deadline_s
        times = []
        while time.monotonic() < end:
            times = frame_times(log.name)
            if len(times) >= frames:
                break
            time.sleep(0.001 if frames == 1 else 0.1)
        program.kill()
        program.wait()
        return began, times


def end_session():
    subprocess.run([WINESERVER, "-k"], stderr=subprocess.DEVNULL)
    subprocess.run([WINESERVER, "-w"])


def first_frame(exe, probe, assets, runs, warm_session):
    """Exec to first frame in ms, per run; a warm session is a persistent
    wineserver started before the first run."""
    end_session()
    if warm_session:
        subprocess.run([WINESERVER, "-p"], check=True)
    results = []
    for _ in range(runs):
        if not warm_session:
            end_session()
        began, times = run_until(exe, probe, assets, 1, 60)
        if times:
            results.append((times[0] - began) / 1e6)
    end_session()
    return results


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    exe, probe, assets, prefix = (os.path.abspath(a) for a in sys.argv[1:5])
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 10
    seconds = float(sys.argv[6]) if len(sys.argv) > 6 else 20
    os.environ["WINEPREFIX"] = prefix
    with open("/proc/loadavg") as load:
        print("load average:", " ".join(load.read().split()[:3]))

    # One run first warms the file cache and the prefix.
    first_frame(exe, probe, assets, 1, False)
    for warm_session, label in ((True, "session running"), (False, "no session")):
        ms = sorted(first_frame(exe, probe, assets, runs, warm_session))
        print(f"exec to first frame, {label}: median {statistics.median(ms):.0f} ms, "
              f"min {ms[0]:.0f}, max {ms[-1]:.0f} ({len(ms)} runs)")

    frames = int(seconds * 45)
    _, times = run_until(exe, probe, assets, frames + 10, seconds * 3)
    end_session()
    periods = sorted((b - a) / 1e6 for a, b in zip(times[10:], times[11:]))
    if not periods:
        print("no frames")
        return 1

    def at(q):
        return periods[min(len(periods) - 1, int(q * len(periods)))]

    print(f"frame period over {len(periods)} frames: median {statistics.median(periods):.2f} ms, "
          f"1st percentile {at(0.01):.2f}, shortest {periods[0]:.2f}, "
          f"99th percentile {at(0.99):.2f}, mean {statistics.mean(periods):.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
