"""Measures tintbay as its users feel it, in an 80x25 pseudo-terminal, against the
menus a user would otherwise reach for (dialog --menu, whiptail --menu) with the
same eight aircraft, alternating the programs run by run.

    python3 bench/pty_bench.py BUILD_DIR [RUNS]

Prints median, minimum and maximum of every figure, the ratio to the best peer,
and whether each target is met; last, a Markdown table for the README."""

import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

LABELS = ["Sopwith", "Sailplane", "Cessna  [FS5.0 ]", "Cessna  [FS5.0a]", "LearJet [FS5.0 ]",
          "LearJet [FS5.0a]", "DC-9    [FS5.0 ]", "DC-9    [FS5.0a]"]
MENU_ITEMS = [word for number, label in enumerate(LABELS, 1) for word in (str(number), label)]
PEERS = {
    "dialog": ["dialog", "--menu", "Select aircraft:", "16", "40", "8"] + MENU_ITEMS,
    "whiptail": ["whiptail", "--menu", "Select aircraft:", "16", "40", "8"] + MENU_ITEMS,
}
F1 = b"\x1bOP"
F10 = b"\x1b[21~"
ENV = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")


class Pty:
    """A program in a pseudo-terminal of 80x25."""

    def __init__(self, argv, cwd, prefix=()):
        self.started = time.perf_counter()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(cwd)
            os.execvpe((list(prefix) + argv)[0], list(prefix) + argv, ENV)
        self.output = b""

    def read_until_quiet(self, quiet):
        """Reads until nothing has come for `quiet` seconds; returns the bytes and
        the time the last of them came (None when none came)."""
        data, last = b"", None
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                return data, last
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return data, last
            if not chunk:
                return data, last
            data += chunk
            last = time.perf_counter()

    def press(self, key, quiet=0.03):
        """Sends a key; returns the bytes of the response and its latency."""
        sent = time.perf_counter()
        os.write(self.fd, key)
        data, last = self.read_until_quiet(quiet)
        return data, (last - sent if last else None)

    def proc(self, name):
        with open("/proc/%d/%s" % (self.pid, name)) as f:
            return f.read()

    def status(self, field):
        for line in self.proc("status").splitlines():
            if line.startswith(field + ":"):
                return int(line.split()[1])

    def cpu_ns(self):
        return int(self.proc("schedstat").split()[0])

    def wakeups(self):
        return self.status("voluntary_ctxt_switches") + self.status("nonvoluntary_ctxt_switches")

    def open_files(self):
        return len(os.listdir("/proc/%d/fd" % self.pid))

    def end(self, key=None):
        if key:
            os.write(self.fd, key)
            self.read_until_quiet(0.2)
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def demo_directory(build):
    directory = tempfile.mkdtemp(prefix="tintbay-bench-")
    subprocess.run([os.path.join(build, "tools", "demo_aircraft"), "make", directory], check=True)
    shutil.copy(os.path.join(build, "src", "tintbay.ovl"), directory)
    return directory


def cursor_keys(first_frame):
    """Programs that switch the keypad to application mode get SS3 arrows."""
    return (b"\x1bOB", b"\x1bOA") if b"\x1b[?1h" in first_frame else (b"\x1b[B", b"\x1b[A")


def measure(name, argv, cwd, tintbay):
    figures = {}
    program = Pty(argv, cwd)
    frame, last = program.read_until_quiet(0.3)
    figures["first frame (ms)"] = (last - program.started) * 1000
    down, up = cursor_keys(frame)
    # 20 Downs and 20 Ups that all move the bar, for the peers do not wrap around.
    sizes = {down: [], up: []}
    latencies = []
    for key, count in ((down, 7), (up, 7), (down, 7), (up, 7), (down, 6), (up, 6)):
        for _ in range(count):
            data, latency = program.press(key)
            sizes[key].append(len(data))
            if key == down and latency is not None:
                latencies.append(latency * 1000)
    figures["bytes per Down"] = statistics.mean(sizes[down])
    figures["bytes per Up"] = statistics.mean(sizes[up])
    figures["key to screen (ms)"] = statistics.median(latencies)
    cpu, wakeups = program.cpu_ns(), program.wakeups()
    time.sleep(3)
    figures["idle CPU (% of a core)"] = (program.cpu_ns() - cpu) / 3e9 * 100
    figures["idle wake-ups per s"] = (program.wakeups() - wakeups) / 3
    figures["peak memory (KiB)"] = program.status("VmHWM")
    if tintbay:
        # The bar is on item 1 again: Sopwith, part 1, Black.
        program.press(b"\r", 0.05)
        program.press(b"\r", 0.05)
        _, job = program.press(b"\r", 0.1)
        figures["job, Enter to main screen (ms)"] = job * 1000
        program.press(F1, 0.1)
        memory, files = program.status("VmRSS"), program.open_files()
        for _ in range(100):
            os.write(program.fd, F1 * 1000)
            program.read_until_quiet(0.002)
        program.read_until_quiet(0.3)
        figures["memory growth after 100,000 F1 (KiB)"] = program.status("VmRSS") - memory
        figures["open files growth after 100,000 F1"] = program.open_files() - files
    program.end(F10 if tintbay else b"\x1b")
    return figures


def instructions_per_key(argv, cwd, tintbay, presses=40):
    """Instructions (callgrind) per Down press: a run with `presses` Downs against one with none."""
    totals = []
    for count in (0, presses):
        out = tempfile.mktemp(prefix="callgrind-")
        program = Pty(argv, cwd, prefix=("valgrind", "--tool=callgrind", "--callgrind-out-file=" + out))
        frame, _ = program.read_until_quiet(2.0)
        down, _ = cursor_keys(frame)
        for _ in range(count):
            program.press(down, 0.3)
        os.write(program.fd, F10 if tintbay else b"\r")
        program.read_until_quiet(2.0)
        os.waitpid(program.pid, 0)
        os.close(program.fd)
        with open(out) as f:
            totals.append(next(int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:"))))
        os.unlink(out)
    return (totals[1] - totals[0]) / presses


def job_commands(build):
    """The job's own file and process work, and the floor under it, in milliseconds."""
    env = dict(os.environ, TINTBAY_OVL=os.path.join(build, "src", "tintbay.ovl"))
    result = subprocess.run([os.path.join(build, "bench", "core_bench"), "--benchmark_filter=JobScript",
                             "--benchmark_format=csv", "--benchmark_repetitions=7",
                             "--benchmark_report_aggregates_only=true"],
                            env=env, capture_output=True, text=True, check=True)
    rows = {line.split(",")[0].strip('"'): line.split(",") for line in result.stdout.splitlines() if "," in line}
    job = float(rows["BM_JobScriptAndPatcher_median"][2]) / 1000  # real_time in µs
    floor_dir = tempfile.mkdtemp()
    floor = subprocess.run([os.path.join(build, "bench", "spawn_floor"), os.path.join(build, "bench", "trivial")],
                           cwd=floor_dir, capture_output=True, text=True, check=True).stdout.split()
    shutil.rmtree(floor_dir)
    return job, float(floor[0])


def describe(values):
    return "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    directory = demo_directory(build)
    tintbay = [os.path.join(build, "src", "tintbay")]
    programs = {"tintbay": tintbay}
    programs.update(PEERS)
    results = {name: {} for name in programs}
    for run in range(runs):
        for name, argv in programs.items():
            for figure, value in measure(name, argv, directory, name == "tintbay").items():
                results[name].setdefault(figure, []).append(value)
        print("run %d of %d done" % (run + 1, runs), file=sys.stderr)
    instructions = {name: instructions_per_key(argv, directory, name == "tintbay") for name, argv in programs.items()}
    job, floor = job_commands(build)
    shutil.rmtree(directory)

    print("\n%-38s %-26s %-26s %-26s %s" % ("figure", "tintbay", "dialog", "whiptail", "ratio to best peer"))
    for figure in results["tintbay"]:
        row = "%-38s %-26s" % (figure, describe(results["tintbay"][figure]))
        peers = [statistics.median(results[p][figure]) for p in PEERS if figure in results[p]]
        for peer in PEERS:
            row += " %-26s" % (describe(results[peer][figure]) if figure in results[peer] else "-")
        if peers:
            best = min(peers)
            row += " %.2f" % (statistics.median(results["tintbay"][figure]) / best if best else float("nan"))
        print(row)
    print("%-38s %-26d %-26d %-26d" % ("instructions per key press", instructions["tintbay"],
                                        instructions["dialog"], instructions["whiptail"]))
    print("%-38s %.3f ms (floor: write 17 bytes and spawn a static program, %.3f ms)" % (
        "script write and patcher run", job, floor))

    median = lambda name, figure: statistics.median(results[name][figure])
    best_peer = lambda figure: min(median(p, figure) for p in PEERS)
    targets = [
        ("idle: 0.000% CPU and 0 wake-ups/s over 3 s",
         max(results["tintbay"]["idle CPU (% of a core)"]) < 0.0005
         and max(results["tintbay"]["idle wake-ups per s"]) == 0),
        ("one Down costs at most 86 bytes", max(results["tintbay"]["bytes per Down"]) <= 86),
        ("first frame no slower than the best peer", median("tintbay", "first frame (ms)") <= best_peer("first frame (ms)")),
        ("at most 90,000 instructions per key press", instructions["tintbay"] <= 90000),
        ("peak memory below every peer", median("tintbay", "peak memory (KiB)") < best_peer("peak memory (KiB)")),
        ("job within 2 ms median", median("tintbay", "job, Enter to main screen (ms)") <= 2.0),
        ("script write and patcher run within 0.6 ms (floor here: %.2f ms)" % floor, job <= 0.6),
        ("no growth after 100,000 restarts",
         max(results["tintbay"]["memory growth after 100,000 F1 (KiB)"]) <= 0
         and max(results["tintbay"]["open files growth after 100,000 F1"]) <= 0),
    ]
    print("\nTargets:")
    for text, met in targets:
        print("  %-50s %s" % (text, "met" if met else "NOT MET"))

    print("\nFor the README:\n")
    print("| Figure | tintbay | dialog | whiptail |")
    print("|---|---|---|---|")
    for figure in ("first frame (ms)", "bytes per Down", "bytes per Up", "key to screen (ms)",
                   "idle CPU (% of a core)", "idle wake-ups per s", "peak memory (KiB)"):
        print("| %s | %s |" % (figure, " | ".join("%.4g" % median(p, figure) for p in programs)))
    print("| instructions per key press | %s |" % " | ".join("%d" % instructions[p] for p in programs))
    print("| job, Enter to main screen (ms) | %.3g | - | - |" % median("tintbay", "job, Enter to main screen (ms)"))
    print("| script write and patcher run (ms) | %.3g (floor %.3g) | - | - |" % (job, floor))
    print("| growth after 100,000 F1: memory, files | %d KiB, %d | - | - |" % (
        max(results["tintbay"]["memory growth after 100,000 F1 (KiB)"]),
        max(results["tintbay"]["open files growth after 100,000 F1"])))


if __name__ == "__main__":
    main()
