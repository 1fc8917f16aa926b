#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up, memory and idle figures of the real program under Xvfb.

Usage: tools/measure.py [--runs N] [--idle SECONDS] [--build FOLDER] [--no-peers] [--wayland]
                        [--screen WxH] [--largest]

Builds the game and the bare window in FOLDER (default build/, configured
by tools/play.sh or tools/test.sh) first.

Each run starts every program in turn on a private virtual display (the
order is the same in every run, so the programs share the machine's state
alike) with an empty home folder, and measures:

  start     wall time from the start of the program to its first frame:
            for our programs the moment they first have nothing left to do
            (they say it on standard error when KOVANI_REPORT_SCREEN is set);
            for other programs the moment their window is mapped and their
            CPU time has then stood still for 0.3 s (that moment is taken as
            the last CPU change before the quiet)
  cpu       CPU time of the program up to that moment
  memory    peak resident memory (VmHWM) after the idle time
  wakeups   times any of the program's threads went to sleep over the idle
            time (voluntary context switches: each sleep ends in one wake-up)
  idle cpu  CPU time of the program, and of the X server, over the idle time
  updates   writes to the screen over the idle time (our programs only)

The idle time starts 2 s after the first frame. Kovani is measured in four
states: a game in play with the default animated back, a game in play with
a still back, a game in play untimed with a still back, and no game dealt
(AutoDeal=0) with a still back. "bare" is a bare SDL window of the game's
size (kovani_bare_window), the least a program of ours can do. Other card
games are measured in the same run when they are installed: sol and kpat.

--wayland starts weston (its X11 back end) on the virtual display and runs
our programs as Wayland clients of it alone (WAYLAND_DISPLAY set, DISPLAY
unset), where SDL shows a window through EGL; the idle CPU of the display
server is then weston's, and other card games are not measured.

--screen gives the virtual display another size (1280x1024 by default),
and --largest opens our game as large as the screen holds (--scale 8,
brought down to what fits), as a maximised window is drawn.

Prints a table of medians and ranges (min-max) over the runs.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SCENARIOS = [
    # name, ini text
    ("kovani", ""),
    ("kovani, still back", "[Defaults]\nDeck=2\n"),
    ("kovani, still, untimed", "[Defaults]\nDeck=2\nTimedGame=0\n"),
    ("kovani, no game", "[Defaults]\nDeck=2\nAutoDeal=0\n"),
]

PEERS = ["sol", "kpat"]


def free_display():
    for number in range(70, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    sys.exit("measure: no free display number")


def task_sum(pid, reader):
    total = 0
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return 0
    for task in tasks:
        try:
            total += reader(f"/proc/{pid}/task/{task}")
        except (OSError, ValueError, IndexError):
            pass
    return total


def cpu_ns(pid):
    return task_sum(pid, lambda t: int(open(f"{t}/schedstat").read().split()[0]))


def switches(pid):
    def read(t):
        count = 0
        for line in open(f"{t}/status"):
            if line.startswith("voluntary_ctxt_switches"):
                count += int(line.split()[1])
        return count
    return task_sum(pid, read)


def peak_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def window_mapped(display, pid):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                            env=dict(os.environ, DISPLAY=display), capture_output=True, text=True)
    return result.returncode == 0 and result.stdout.strip() != ""


def read_report(path):
    try:
        with open(path, errors="replace") as report:
            return report.read()
    except OSError:
        return ""


def first_frame(text):
    for line in text.splitlines():
        if line.startswith("kovani: first frame "):
            fields = dict(part.split("=") for part in line.split()[3:])
            return int(fields["monotonic_ns"]), int(fields["cpu_ns"])
    return None


def update_times(text):
    return [int(line.split("=")[1]) for line in text.splitlines() if line.startswith("kovani: screen update ")]


def measure(command, ini, display, xserver, idle_seconds, reporting, wayland=None):
    home = tempfile.mkdtemp(prefix="kovani-measure-")
    try:
        config = os.path.join(home, ".config")
        os.makedirs(os.path.join(config, "kovani"))
        with open(os.path.join(config, "kovani", "kovani.ini"), "w") as f:
            f.write(ini)
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=config,
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"), KOVANI_REPORT_SCREEN="1")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("XDG_RUNTIME_DIR", None)
        if wayland is not None:
            runtime, socket = wayland
            env.pop("DISPLAY", None)
            env.update(WAYLAND_DISPLAY=socket, XDG_RUNTIME_DIR=runtime)
        report_path = os.path.join(home, "stderr")
        with open(report_path, "w") as report:
            started = time.monotonic_ns()
            process = subprocess.Popen(command, cwd=home, env=env, stdout=subprocess.DEVNULL, stderr=report)
        try:
            deadline = time.monotonic() + 30
            if reporting:
                frame = None
                while frame is None:
                    if time.monotonic() > deadline or process.poll() is not None:
                        raise RuntimeError(f"{command[0]} said no first frame")
                    time.sleep(0.002)
                    frame = first_frame(read_report(report_path))
                frame_ns, start_cpu = frame
                start_ms = (frame_ns - started) / 1e6
            else:
                while not window_mapped(display, process.pid):
                    if time.monotonic() > deadline or process.poll() is not None:
                        raise RuntimeError(f"{command[0]} showed no window")
                    time.sleep(0.01)
                last_cpu, last_change = cpu_ns(process.pid), time.monotonic_ns()
                while time.monotonic_ns() - last_change < 300_000_000:
                    time.sleep(0.005)
                    now_cpu = cpu_ns(process.pid)
                    if now_cpu != last_cpu:
                        last_cpu, last_change = now_cpu, time.monotonic_ns()
                    if time.monotonic() > deadline:
                        break
                start_ms = (last_change - started) / 1e6
                start_cpu = last_cpu
            time.sleep(2)
            before = (switches(process.pid), cpu_ns(process.pid), cpu_ns(xserver), time.monotonic_ns())
            time.sleep(idle_seconds)
            after = (switches(process.pid), cpu_ns(process.pid), cpu_ns(xserver), time.monotonic_ns())
            peak = peak_kib(process.pid)
        finally:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        updates = None
        if reporting:
            updates = sum(1 for t in update_times(read_report(report_path)) if before[3] <= t <= after[3])
        return {
            "start ms": start_ms,
            "cpu ms": start_cpu / 1e6,
            "peak MB": peak / 1024,
            "wakeups": after[0] - before[0],
            "idle cpu ms": (after[1] - before[1]) / 1e6,
            "X cpu ms": (after[2] - before[2]) / 1e6,
            "updates": updates,
        }
    finally:
        shutil.rmtree(home, ignore_errors=True)


def start_weston(display):
    """weston on the X display, with a socket in a runtime folder of its own."""
    runtime = tempfile.mkdtemp(prefix="kovani-measure-runtime-")
    socket = "kovani-measure"
    env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime)
    env.pop("WAYLAND_DISPLAY", None)
    weston = subprocess.Popen(["weston", "--backend=x11-backend.so", "--no-config", "--idle-time=0", f"--socket={socket}",
                               "--width=1260", "--height=1000"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 10
    while not os.path.exists(os.path.join(runtime, socket)):
        if time.monotonic() > deadline or weston.poll() is not None:
            weston.kill()
            sys.exit("measure: weston did not start")
        time.sleep(0.05)
    time.sleep(2)  # its own clients (the panel) settle first
    return weston, (runtime, socket)


def main():
    parser = argparse.ArgumentParser(description="Start-up, memory and idle figures under Xvfb.")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle", type=float, default=10.0, help="idle seconds measured (default 10)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-peers", action="store_true", help="measure only our programs")
    parser.add_argument("--wayland", action="store_true", help="our programs as Wayland clients of weston")
    parser.add_argument("--screen", default="1280x1024", help="the virtual display's size, WxH")
    parser.add_argument("--largest", action="store_true", help="the game as large as the screen holds")
    args = parser.parse_args()
    try:
        width, height = (int(n) for n in args.screen.lower().split("x"))
        if width < 640 or height < 480 or width > 16384 or height > 16384:
            raise ValueError
    except ValueError:
        sys.exit(f"measure: --screen wants a size such as 3840x2160, not {args.screen!r}")

    game = os.path.join(args.build, "bin", "kovani")
    bare = os.path.join(args.build, "bin", "kovani_bare_window")
    if not os.path.exists(os.path.join(args.build, "CMakeCache.txt")):
        sys.exit(f"measure: {args.build} is not configured: run tools/play.sh or tools/test.sh first")
    built = subprocess.run(["cmake", "--build", args.build, "-j2", "--target", "kovani", "kovani_bare_window"],
                           stdout=subprocess.DEVNULL)
    if built.returncode != 0:
        sys.exit(f"measure: the build in {args.build} failed")
    largest = ["--scale", "8"] if args.largest else []
    programs = [(name, [game] + largest, ini, True) for name, ini in SCENARIOS]
    programs.append(("bare SDL window", [bare], "", True))
    if not args.no_peers and not args.wayland:
        for peer in PEERS:
            if shutil.which(peer):
                programs.append((peer, [peer], "", False))

    weston = None
    number = free_display()
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 10
        while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            if time.monotonic() > deadline:
                sys.exit("measure: Xvfb did not start")
            time.sleep(0.05)
        time.sleep(0.3)
        server, wayland = xvfb.pid, None
        if args.wayland:
            weston, wayland = start_weston(display)
            server = weston.pid
        results = {name: [] for name, *_ in programs}
        for run in range(args.runs):
            for name, command, ini, reporting in programs:
                results[name].append(measure(command, ini, display, server, args.idle, reporting, wayland))
            print(f"run {run + 1} of {args.runs} done", file=sys.stderr)
    finally:
        if weston is not None:
            weston.terminate()
            weston.wait()
            shutil.rmtree(wayland[0], ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()

    columns = ["start ms", "cpu ms", "peak MB", "wakeups", "idle cpu ms", "X cpu ms", "updates"]
    print(f"{args.runs} runs, {args.idle:g} idle seconds, a {width} x {height} screen"
          + (", the game as large as it holds" if args.largest else "") + "; median (min-max)"
          + (", Wayland clients of weston" if args.wayland else ""))
    heads = [("weston cpu ms" if args.wayland and c == "X cpu ms" else c) for c in columns]
    print("| program | " + " | ".join(heads) + " |")
    print("|---" * (len(columns) + 1) + "|")
    for name, *_ in programs:
        cells = []
        for column in columns:
            values = [r[column] for r in results[name] if r[column] is not None]
            if not values:
                cells.append("")
                continue
            digits = 1 if column in ("start ms", "cpu ms", "peak MB", "idle cpu ms", "X cpu ms") else 0
            median = statistics.median(values)
            cells.append(f"{median:.{digits}f} ({min(values):.{digits}f}-{max(values):.{digits}f})")
        print(f"| {name} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
