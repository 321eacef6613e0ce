"""Measures tintbay as its users feel it, in an 80x25 pseudo-terminal, against the
programs a user would otherwise reach for: its own main screen drawn with ncurses
the obvious way (bench/ncurses_peer.c), dialog --menu and whiptail --menu with the
same eight aircraft. The programs take turns run by run, and tintbay runs as it is
installed: stripped, beside the stripped patcher it ships with.

    python3 bench/pty_bench.py BUILD_DIR [RUNS]

Prints the medians of every figure side by side, the ratio to the best peer and
whether each target is met; then the spread of each figure, the figures measured
for tintbay alone, and a Markdown table for the README."""

import fcntl
import os
import platform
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

import pyte
from pyte import graphics

HERE = os.path.dirname(os.path.abspath(__file__))
LABELS = ["Sopwith", "Sailplane", "Cessna  [FS5.0 ]", "Cessna  [FS5.0a]", "LearJet [FS5.0 ]",
          "LearJet [FS5.0a]", "DC-9    [FS5.0 ]", "DC-9    [FS5.0a]"]
MENU_ITEMS = [word for number, label in enumerate(LABELS, 1) for word in (str(number), label)]
NCURSES = "ncurses the obvious way (same main screen)"
F1 = b"\x1bOP"
F10 = b"\x1b[21~"
ENV = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")

# What the screens hold: the main screen as tintbay's menu waits, from the end-to-end tests.
MAIN_SCREEN = os.path.join(HERE, "..", "tests", "e2e", "main_screen.txt")
ATTRIBUTE_LETTERS = {"T": 0x1F, ".": 0x17, "A": 0x3F, "g": 0x0A, "s": 0x70, "r": 0x08}


class Screen(pyte.Screen):
    """pyte's screen, with the bright foregrounds (SGR 90 to 97) as colours of their
    own: pyte would set bold instead and keep it through the next plain colour."""

    def select_graphic_rendition(self, *attributes, **options):
        rest = []
        for attribute in attributes:
            if 90 <= attribute <= 97:
                colour = "bright" + graphics.FG_AIXTERM[attribute]
                self.cursor.attrs = self.cursor.attrs._replace(fg=colour)
            else:
                rest.append(attribute)
        if rest or not attributes:
            super().select_graphic_rendition(*rest, **options)


# The PC's colours as the terminal shows them (the PC numbers blue-green-red).
ANSI_NAMES = ["black", "red", "green", "brown", "blue", "magenta", "cyan", "white"]
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def pc_attribute(cell):
    """The PC attribute (background * 16 + foreground) of a pyte cell."""
    foreground = cell.fg[len("bright"):] if cell.fg.startswith("bright") else cell.fg
    bright = 8 if cell.fg.startswith("bright") else 0
    fg = PC_OF_ANSI[ANSI_NAMES.index(foreground)] + bright if foreground in ANSI_NAMES else 7
    bg = PC_OF_ANSI[ANSI_NAMES.index(cell.bg)] if cell.bg in ANSI_NAMES else 0
    return bg * 16 + fg


def expected_main_screen():
    lines = [line.rstrip("\n") for line in open(MAIN_SCREEN, encoding="utf-8") if not line.startswith("#")]
    glyphs, letters = lines[:25], lines[25:50]
    return [[(glyphs[r][c], ATTRIBUTE_LETTERS[letters[r][c]]) for c in range(80)] for r in range(25)]


def cells_of(screen, exact_blanks=True):
    """(glyph, attribute) of every cell; a blank's foreground does not show, so
    without `exact_blanks` it is left out."""
    rows = []
    for r in range(25):
        row = []
        for c in range(80):
            cell = screen.buffer[r][c]
            attribute = pc_attribute(cell)
            if not exact_blanks and cell.data == " ":
                attribute &= 0xF0
            row.append((cell.data, attribute))
        rows.append(row)
    return rows


def snapshot(screen):
    return [[tuple(screen.buffer[r][c]) for c in range(80)] for r in range(25)]


def changed_cells(before, after):
    return sum(before[r][c] != after[r][c] for r in range(25) for c in range(80))


class Pty:
    """A program in a pseudo-terminal of 80x25, in a session of its own. Spawned
    without forking the benchmark, so that its start is the program's own; the
    time of its start is taken just before the spawn."""

    def __init__(self, argv, cwd, prefix=()):
        self.fd, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        slave_name = os.ttyname(slave)
        os.close(slave)
        command = list(prefix) + list(argv)
        path = shutil.which(command[0])
        here = os.getcwd()
        os.chdir(cwd)
        try:
            self.started = time.perf_counter()
            # Opened after setsid, the terminal becomes the session's own.
            self.pid = os.posix_spawn(path, command, ENV, setsid=True, file_actions=[
                (os.POSIX_SPAWN_OPEN, 0, slave_name, os.O_RDWR, 0),
                (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
                (os.POSIX_SPAWN_CLOSE, self.fd)])
        finally:
            os.chdir(here)
        self.screen = Screen(80, 25)
        self.stream = pyte.ByteStream(self.screen)

    def read_until_quiet(self, quiet):
        """Reads until nothing has come for `quiet` seconds; returns the bytes and
        the time the last of them came (None when none came)."""
        data, last = b"", None
        while True:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            data += chunk
            last = time.perf_counter()
        self.stream.feed(data)
        return data, last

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


def install(build):
    """The installed layout of the build, stripped as a package strips it."""
    prefix = tempfile.mkdtemp(prefix="tintbay-bench-install-")
    subprocess.run(["cmake", "--install", build, "--prefix", prefix, "--strip"], check=True,
                   stdout=subprocess.DEVNULL)
    return prefix


def demo_directory(build, patcher):
    directory = tempfile.mkdtemp(prefix="tintbay-bench-")
    subprocess.run([os.path.join(build, "tools", "demo_aircraft"), "make", directory], check=True)
    shutil.copy(patcher, directory)
    return directory


def cursor_keys(first_frame):
    """Programs that switch the keypad to application mode get SS3 arrows."""
    return (b"\x1bOB", b"\x1bOA") if b"\x1b[?1h" in first_frame else (b"\x1b[B", b"\x1b[A")


def measure(name, argv, cwd, tintbay, expected):
    figures, checks = {}, {}
    program = Pty(argv, cwd)
    frame, last = program.read_until_quiet(0.3)
    figures["first frame (ms)"] = (last - program.started) * 1000
    if tintbay:
        checks["main screen cell for cell"] = cells_of(program.screen) == expected
    elif name == NCURSES:
        checks["main screen cell for cell"] = cells_of(program.screen, False) == [
            [(glyph, attribute & 0xF0 if glyph == " " else attribute) for glyph, attribute in row]
            for row in expected]
    down, up = cursor_keys(frame)
    # 20 Downs and 20 Ups that all move the bar, for the peers do not wrap around.
    sizes = {down: [], up: []}
    cells, latencies = [], []
    for key, count in ((down, 7), (up, 7), (down, 7), (up, 7), (down, 6), (up, 6)):
        for _ in range(count):
            before = snapshot(program.screen)
            data, latency = program.press(key)
            sizes[key].append(len(data))
            if key == down:
                cells.append(changed_cells(before, snapshot(program.screen)))
                if latency is not None:
                    latencies.append(latency * 1000)
    figures["bytes per Down"] = statistics.mean(sizes[down])
    figures["bytes per changed cell"] = sum(sizes[down]) / max(sum(cells), 1)
    figures["bytes per Up"] = statistics.mean(sizes[up])
    figures["key to screen (ms)"] = statistics.median(latencies)
    figures["peak memory (KiB)"] = program.status("VmHWM")
    cpu, wakeups = program.cpu_ns(), program.wakeups()
    time.sleep(3)
    figures["idle CPU (% of a core)"] = (program.cpu_ns() - cpu) / 3e9 * 100
    figures["idle wake-ups per s"] = (program.wakeups() - wakeups) / 3
    if tintbay:
        # Three jobs on Sopwith, part 1, Black (the bar is on item 1 again after
        # each): the first makes "ff", the others replace it.
        jobs = []
        for _ in range(3):
            program.press(b"\r", 0.05)
            program.press(b"\r", 0.05)
            _, job = program.press(b"\r", 0.1)
            jobs.append(job * 1000)
        figures["job, Enter to main screen (ms)"] = statistics.median(jobs)
        checks["main screen after a job cell for cell"] = cells_of(program.screen) == expected
        # The same way back without the job: F1 on the colour menu draws the main
        # screen again.
        redraws = []
        for _ in range(3):
            program.press(b"\r", 0.05)
            program.press(b"\r", 0.05)
            _, redraw = program.press(F1, 0.1)
            redraws.append(redraw * 1000)
        figures["F1 on the colour menu to main screen (ms)"] = statistics.median(redraws)
        checks["main screen after F1 cell for cell"] = cells_of(program.screen) == expected
        program.press(F1, 0.1)
        memory, files = program.status("VmRSS"), program.open_files()
        for _ in range(100):
            os.write(program.fd, F1 * 1000)
            program.read_until_quiet(0.002)
        program.read_until_quiet(0.3)
        figures["memory growth after 100,000 F1 (KiB)"] = program.status("VmRSS") - memory
        figures["open files growth after 100,000 F1"] = program.open_files() - files
    program.end(F10 if tintbay or name == NCURSES else b"\x1b")
    return figures, checks


def instructions_per_key(argv, cwd, quit_key, presses=40):
    """Instructions (callgrind) per Down press: a run with `presses` Downs against one with none."""
    totals = []
    for count in (0, presses):
        out = tempfile.mktemp(prefix="callgrind-")
        program = Pty(argv, cwd, prefix=("valgrind", "--tool=callgrind", "--callgrind-out-file=" + out))
        frame, _ = program.read_until_quiet(2.0)
        down, _ = cursor_keys(frame)
        for _ in range(count):
            program.press(down, 0.3)
        os.write(program.fd, quit_key)
        program.read_until_quiet(2.0)
        os.waitpid(program.pid, 0)
        os.close(program.fd)
        with open(out) as f:
            totals.append(next(int(line.split()[1]) for line in f if line.startswith(("summary:", "totals:"))))
        os.unlink(out)
    return (totals[1] - totals[0]) / presses


def core_figures(build, patcher):
    """The job's own file and process work and the start-up copy, in milliseconds
    (the core's benchmarks, medians of 7); then, taking turns, a trivial static
    program's whole process and the installed patcher's on a 17-byte job, from the
    spawn to the wait (medians of 300), and in the same way the bare job's, the
    job's system calls and nothing else: the floor under the patcher's process."""
    env = dict(os.environ, TINTBAY_OVL=patcher)
    directory = tempfile.mkdtemp(prefix="tintbay-bench-core-")
    result = subprocess.run([os.path.join(build, "bench", "core_bench"), "--benchmark_filter=JobScript|CopyPatcher",
                             "--benchmark_format=csv", "--benchmark_repetitions=7",
                             "--benchmark_report_aggregates_only=true"],
                            env=env, cwd=directory, capture_output=True, text=True, check=True)
    rows = {line.split(",")[0].strip('"'): line.split(",") for line in result.stdout.splitlines() if "," in line}
    job = float(rows["BM_JobScriptAndPatcher_median"][2]) / 1000  # real_time in µs
    copy = float(rows["BM_CopyPatcher_median"][2]) / 1000
    with open(os.path.join(directory, "sim2.air"), "wb") as aircraft:
        aircraft.write(bytes(1024))
    processes = {}
    for name, program in (("patcher", patcher), ("bare job", os.path.join(build, "bench", "bare_job"))):
        spawns = subprocess.run([os.path.join(build, "bench", "spawn_floor"), os.path.join(build, "bench", "trivial"),
                                 program, "sim2.air"], cwd=directory, capture_output=True, text=True,
                                check=True).stdout
        figures = {line.split()[0]: [float(value) for value in line.split()[1:]] for line in spawns.splitlines()}
        processes[name] = figures["job"]
        processes[name + ": trivial"] = figures["trivial"]
    shutil.rmtree(directory)
    return job, copy, processes


def describe(values):
    return "%.3f (%.3f-%.3f)" % (statistics.median(values), min(values), max(values))


def machine():
    model = next((line.split(":", 1)[1].strip() for line in open("/proc/cpuinfo") if line.startswith("model name")),
                 platform.machine())
    system = platform.freedesktop_os_release().get("PRETTY_NAME", "") if hasattr(platform, "freedesktop_os_release") else ""
    file_system = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "--target", tempfile.gettempdir()],
                                 capture_output=True, text=True).stdout.strip()
    return "%s, %d cores, %s, Linux %s, %s on %s" % (model, os.cpu_count(), system, platform.release(),
                                                   tempfile.gettempdir(), file_system)


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    prefix = install(build)
    patcher = os.path.join(prefix, "libexec", "tintbay", "tintbay.ovl")
    directory = demo_directory(build, patcher)
    programs = {
        "tintbay": [os.path.join(prefix, "bin", "tintbay")],
        NCURSES: [os.path.join(build, "bench", "ncurses_peer")],
        "dialog": ["dialog", "--menu", "Select aircraft:", "16", "40", "8"] + MENU_ITEMS,
        "whiptail": ["whiptail", "--menu", "Select aircraft:", "16", "40", "8"] + MENU_ITEMS,
    }
    peers = [name for name in programs if name != "tintbay"]
    expected = expected_main_screen()
    results = {name: {} for name in programs}
    checks = {}
    for run in range(runs):
        for name, argv in programs.items():
            figures, passed = measure(name, argv, directory, name == "tintbay", expected)
            for figure, value in figures.items():
                results[name].setdefault(figure, []).append(value)
            for check, ok in passed.items():
                checks[(name, check)] = checks.get((name, check), True) and ok
        print("run %d of %d done" % (run + 1, runs), file=sys.stderr)
    quit_keys = {"tintbay": F10, NCURSES: F10, "dialog": b"\r", "whiptail": b"\r"}
    instructions = {name: instructions_per_key(argv, directory, quit_keys[name]) for name, argv in programs.items()}
    job_work, copy, processes = core_figures(build, patcher)
    patcher_size = os.path.getsize(patcher)
    with open(patcher, "rb") as f:
        patcher_has_glibc = b"glibc" in f.read()
    shutil.rmtree(directory)
    shutil.rmtree(prefix)

    median = lambda name, figure: statistics.median(results[name][figure])
    best_peer = lambda figure: min(median(p, figure) for p in peers)
    ratio = lambda figure: median("tintbay", figure) / best_peer(figure) if best_peer(figure) else float("nan")
    # The floor under a job: a trivial static program's process, and the main
    # screen drawn again from the colour menu without a job.
    floor = processes["patcher: trivial"][0] + median("tintbay", "F1 on the colour menu to main screen (ms)")
    patcher_ratio = processes["patcher"][0] / processes["patcher: trivial"][0]
    bare_ratio = processes["bare job"][0] / processes["bare job: trivial"][0]

    # The table: each measure, its figures side by side, the ratio to the best peer, the target.
    rows = [
        ("first frame, start to the last byte of the main screen (ms)", "first frame (ms)", "%.3f",
         "<= 0.9 x best peer", ratio("first frame (ms)") <= 0.9),
        ("peak RSS (KiB)", "peak memory (KiB)", "%d", "<= best peer",
         median("tintbay", "peak memory (KiB)") <= best_peer("peak memory (KiB)")),
        ("bytes per Down (per changed cell)", None, None, "<= 81.85 as before",
         max(results["tintbay"]["bytes per Down"]) <= 81.85),
        ("key to screen latency (ms)", "key to screen (ms)", "%.3f", "<= best peer",
         ratio("key to screen (ms)") <= 1.0),
        ("idle CPU (% of a core), wake-ups per s, over 3 s", None, None, "0% and 0",
         max(results["tintbay"]["idle CPU (% of a core)"]) < 0.0005
         and max(results["tintbay"]["idle wake-ups per s"]) == 0),
        ("Enter on a colour to the main screen drawn again, job included (ms, median of 3 jobs a run; "
         "its floor: a trivial static program's process and F1 on the colour menu)",
         "job, Enter to main screen (ms)",
         "%.3f", "<= 1.4 ms", median("tintbay", "job, Enter to main screen (ms)") <= 1.4),
        ("screens, cell for cell: the main screen, and again after a job and after F1", None, None,
         "as the end-to-end tests have them", all(checks.values())),
        ("the patcher's installed (stripped) size (bytes)", None, None, "<= 100,000, no glibc",
         patcher_size <= 100000 and not patcher_has_glibc),
        ("the patcher's process on a 17-byte job, spawn to exit (ms; ratio to a trivial static glibc program's, "
         "taking turns; beside it the bare job, the job's system calls alone, measured the same way)", None, None, "<= 0.6 x the trivial program", patcher_ratio <= 0.6),
        ("the start-up copy's cost (ms)", None, None, "reported", True),
    ]

    def cell(name, label, figure, form):
        if label.startswith("bytes per Down"):
            return "%.2f (%.2f)" % (median(name, "bytes per Down"), median(name, "bytes per changed cell"))
        if label.startswith("idle"):
            return "%.3f%%, %g" % (median(name, "idle CPU (% of a core)"), median(name, "idle wake-ups per s"))
        if label.startswith("screens"):
            own = [ok for (program, _), ok in checks.items() if program == name]
            return ("yes" if all(own) else "NO") if own else "-"
        if label.startswith("the patcher's installed"):
            return "%d%s" % (patcher_size, ", glibc in it" if patcher_has_glibc else "") if name == "tintbay" else "-"
        if label.startswith("the patcher's process"):
            return ("%.3f (bare job %.3f, %.2f x)" % (processes["patcher"][0], processes["bare job"][0], bare_ratio)
                    if name == "tintbay" else "-")
        if label.startswith("Enter on a colour") and name == "tintbay":
            return "%.3f (floor %.3f)" % (median(name, figure), floor)
        if label.startswith("the start-up copy"):
            return "%.3f" % copy if name == "tintbay" else "-"
        if figure not in results[name]:
            return "-"
        return form % median(name, figure)

    def ratio_of(label, figure):
        if label.startswith("the patcher's process"):
            return "%.2f" % patcher_ratio
        if label.startswith("bytes per Down"):
            return "%.2f" % (median("tintbay", "bytes per changed cell") / best_peer("bytes per changed cell"))
        if figure and all(figure in results[p] for p in peers) and best_peer(figure):
            return "%.2f" % ratio(figure)
        return "-"

    header = ["Measure"] + list(programs) + ["ratio to best peer", "target", "met"]
    table = [header, ["---"] * len(header)]
    for label, figure, form, target, met in rows:
        table.append([label] + [cell(name, label, figure, form) for name in programs]
                     + [ratio_of(label, figure), target, "met" if met else "NOT MET"])
    print("\nMedians of %d alternating runs in an 80x25 pseudo-terminal, TERM=xterm-256color; %s\n"
          % (runs, machine()))
    for row in table:
        print("| " + " | ".join(row) + " |")

    further = [
        ("at most 90,000 instructions per key press", instructions["tintbay"] <= 90000),
        ("no growth after 100,000 restarts (F1)",
         max(results["tintbay"]["memory growth after 100,000 F1 (KiB)"]) <= 0
         and max(results["tintbay"]["open files growth after 100,000 F1"]) <= 0),
    ]
    print("\nFurther targets:")
    for text, met in further:
        print("  %-50s %s" % (text, "met" if met else "NOT MET"))

    print("\nScreens:")
    for (name, check), ok in sorted(checks.items()):
        print("  %-45s %-40s %s" % (name, check, "yes" if ok else "NO"))

    print("\nEvery figure, median (minimum-maximum):")
    print("%-38s %s" % ("figure", " | ".join(programs)))
    for figure in results["tintbay"]:
        print("%-38s %s" % (figure, " | ".join(describe(results[p][figure]) if figure in results[p] else "-"
                                               for p in programs)))
    print("%-38s %s" % ("instructions per key press (callgrind)",
                        " | ".join("%d" % instructions[p] for p in programs)))
    print("%-38s %.3f ms" % ("script write, patcher run, byte read", job_work))
    print("%-38s %.3f (%.3f-%.3f) ms" % ("trivial static program, spawn to exit", *processes["patcher: trivial"]))
    print("%-38s %.3f (%.3f-%.3f) ms, %.2f x the trivial program" % (
        "patcher on a 17-byte job, spawn to exit", *processes["patcher"], patcher_ratio))
    print("%-38s %.3f (%.3f-%.3f) ms, %.2f x the trivial program (%.3f ms in its turns)" % (
        "bare job (system calls alone)", *processes["bare job"], bare_ratio, processes["bare job: trivial"][0]))
    print("%-38s %.3f ms (trivial static program %.3f + F1 on the colour menu %.3f)" % (
        "the job's floor", floor, processes["patcher: trivial"][0],
        median("tintbay", "F1 on the colour menu to main screen (ms)")))
    print("%-38s %.3f ms for %d bytes" % ("start-up copy", copy, patcher_size))
    print("%-38s %d KiB, %d files" % ("growth after 100,000 F1",
                                     max(results["tintbay"]["memory growth after 100,000 F1 (KiB)"]),
                                     max(results["tintbay"]["open files growth after 100,000 F1"])))


if __name__ == "__main__":
    main()
