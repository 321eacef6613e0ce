"""The real tintbay in a real terminal emulator: a tmux pane of 80x25, read back
cell by cell (glyph, colours) with capture-pane, and what every end-to-end suite
looks for there: the main screen cell by cell, the menus of a job, a scratch
simulator directory and the one byte a job changes. Nothing here sleeps for a
fixed time: every wait polls for what it expects, with a deadline."""

import itertools
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The letters of main_screen.txt's attribute rows.
_LEGEND = {"T": 0x1F, ".": 0x17, "A": 0x3F, "g": 0x0A, "s": 0x70, "r": 0x08}

# Terminal colour numbers (red-green-blue) to the PC's (blue-green-red).
_PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_SERVERS = itertools.count()
# SGR parameters that set a colour: (first, last, which, added to the colour number).
_COLOUR_RANGES = [(30, 37, "fg", 0), (90, 97, "fg", 8), (40, 47, "bg", 0), (100, 107, "bg", 8)]


class Cell:
    __slots__ = ("glyph", "attribute", "reverse")

    def __init__(self, glyph, attribute, reverse=False):
        self.glyph = glyph
        self.attribute = attribute
        self.reverse = reverse


def _load_main_screen():
    lines = [line.rstrip("\n") for line in open(os.path.join(HERE, "main_screen.txt"), encoding="utf-8")
             if not line.startswith("#")]
    return lines[:25], [[_LEGEND[letter] for letter in line] for line in lines[25:50]]


# The main screen as every pass draws it: 25 rows of glyphs and of attributes.
MAIN_GLYPHS, MAIN_ATTRIBUTES = _load_main_screen()


def differences(screen, glyphs, attributes):
    """The cells where `screen` differs from the expected glyphs and attributes."""
    found = []
    for row in range(25):
        for column in range(80):
            cell = screen[row][column]
            if cell.glyph != glyphs[row][column] or cell.attribute != attributes[row][column]:
                found.append("(%d,%d): %r %02X, expected %r %02X" % (
                    row + 1, column + 1, cell.glyph, cell.attribute, glyphs[row][column], attributes[row][column]))
    return found


def make_simulator_directory(prefix, demo_aircraft, patcher=None):
    """A scratch simulator directory: the six demo aircraft files, made by the
    command `demo_aircraft` (a list of words) run in it, and `patcher` beside them
    as tintbay.ovl when given."""
    directory = tempfile.mkdtemp(prefix=prefix)
    subprocess.run(demo_aircraft + ["make", "."], cwd=directory, check=True)
    if patcher:
        shutil.copy(patcher, os.path.join(directory, "tintbay.ovl"))
    return directory


def as_another_user(test, program):
    """A command line that runs `program` so that a folder without write permission
    is read-only to it: as it is when the tests do not run as root, else as the user
    nobody, from a copy of `program` that nobody may run. Skips the test, saying
    why, where neither can be arranged."""
    if os.geteuid() != 0:
        return shlex.quote(program)
    setpriv = shutil.which("setpriv")
    if not setpriv:
        test.skipTest("as root a folder without write permission is still writable, and setpriv "
                      "(util-linux) is not here to run tintbay as nobody")
    place = tempfile.mkdtemp(prefix="tintbay-e2e-nobody-")
    test.addCleanup(shutil.rmtree, place, True)
    os.chmod(place, 0o755)
    copy = os.path.join(place, os.path.basename(program))
    shutil.copy(program, copy)
    os.chmod(copy, 0o755)
    words = [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups", copy]
    if subprocess.run(words + ["--version"], capture_output=True).returncode != 0:
        test.skipTest("as root a folder without write permission is still writable, and nobody cannot run "
                      "tintbay here")
    return " ".join(shlex.quote(word) for word in words)


def read_files(directory, names):
    """The contents of the files `names` of `directory`, by name."""
    contents = {}
    for name in names:
        with open(os.path.join(directory, name), "rb") as f:
            contents[name] = f.read()
    return contents


def assert_one_byte_changed(test, directory, fresh, name, offset, value):
    """Of the aircraft files whose contents were `fresh`, only `name` changed,
    and only at `offset`, to `value`."""
    changed = read_files(directory, fresh)
    expected = dict(fresh)
    patched = bytearray(fresh[name])
    patched[offset] = value
    expected[name] = bytes(patched)
    test.assertEqual(changed, expected)


def _attribute(fg, bg, bold):
    """The PC attribute of a cell from tmux's colours; default colours count as
    light grey on black, and bold stands for the bright half on 8-colour terminals."""
    foreground = 7 if fg is None else (_PC_OF_ANSI[fg & 7] | (fg & 8))
    if bold and fg is not None and fg < 8:
        foreground |= 8
    background = 0 if bg is None else _PC_OF_ANSI[bg & 7]
    return background * 16 + foreground


def parse_capture(text, width=80, height=25):
    """Rows of Cells from `capture-pane -p -e -N` output, whose colours carry on
    from one line to the next."""
    rows = []
    fg = bg = None
    bold = reverse = False
    for line in text.split("\n")[:height]:
        cells = []
        at = 0
        while at < len(line):
            match = _SGR.match(line, at)
            if match:
                parameters = [int(p or 0) for p in re.split("[;:]", match.group(1))] or [0]
                i = 0
                while i < len(parameters):
                    p = parameters[i]
                    if p == 0:
                        fg = bg = None
                        bold = reverse = False
                    elif p == 1:
                        bold = True
                    elif p == 22:
                        bold = False
                    elif p in (7, 27):
                        reverse = p == 7
                    elif any(first <= p <= last for first, last, _, _ in _COLOUR_RANGES):
                        for first, last, which, add in _COLOUR_RANGES:
                            if first <= p <= last:
                                colour = p - first + add
                                fg, bg = (colour, bg) if which == "fg" else (fg, colour)
                    elif p == 39:
                        fg = None
                    elif p == 49:
                        bg = None
                    elif p in (38, 48) and i + 2 < len(parameters) and parameters[i + 1] == 5:
                        if p == 38:
                            fg = parameters[i + 2]
                        else:
                            bg = parameters[i + 2]
                        i += 2
                    i += 1
                at = match.end()
                continue
            cells.append(Cell(line[at], _attribute(fg, bg, bold), reverse))
            at += 1
        while len(cells) < width:
            cells.append(Cell(" ", _attribute(None, None, False)))
        rows.append(cells[:width])
    while len(rows) < height:
        rows.append([Cell(" ", 0x07) for _ in range(width)])
    return rows


class TmuxTerminal:
    """One tmux server of its own with one pane running `command` in `directory`."""

    def __init__(self, command, directory, term="xterm-256color", width=80, height=25, env=None, timeout=10.0):
        # How long a wait lasts before it fails, unless the call says otherwise: waits
        # end as soon as the screen is there, so only a failing test pays for it.
        self.timeout = timeout
        self.socket = "tintbay-e2e-%d-%d" % (os.getpid(), next(_SERVERS))
        config = tempfile.NamedTemporaryFile("w", suffix=".conf", delete=False)
        config.write("set -g status off\n"
                     "set -g default-terminal tmux-256color\n"
                     "set -g remain-on-exit on\n"
                     "set -g remain-on-exit-format ''\n"
                     "set -g escape-time 0\n"
                     "set -g history-limit 0\n")
        config.close()
        self.config = config.name
        # The shell records the program's exit status: tmux's own may come late.
        self.status_file = config.name + ".status"
        variables = {"TERM": term, "LANG": "C.UTF-8"}
        variables.update(env or {})
        assignments = " ".join("%s=%s" % (k, shlex.quote(v)) for k, v in variables.items())
        shell_command = "cd %s && env %s %s; echo $? > %s" % (
            shlex.quote(str(directory)), assignments, command, shlex.quote(self.status_file))
        self._tmux("-f", self.config, "new-session", "-d", "-x", str(width), "-y", str(height),
                   "-s", "e2e", shell_command)

    def _tmux(self, *arguments):
        return subprocess.run(["tmux", "-L", self.socket] + list(arguments), check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)
        for name in (self.config, self.status_file):
            if os.path.exists(name):
                os.unlink(name)

    def keys(self, *names):
        """Presses keys by tmux's names ("Down", "Enter", "S-F1", "M-F10")."""
        self._tmux("send-keys", "-t", "e2e", *names)

    def type(self, text):
        """Types `text` literally."""
        self._tmux("send-keys", "-t", "e2e", "-l", text)

    def type_line(self, text):
        """Types `text` literally, then Enter: a command for a shell in the pane."""
        self._tmux("send-keys", "-t", "e2e", "-l", text)
        self.keys("Enter")

    def send(self, data):
        """Sends raw bytes, as a terminal with other key encodings would."""
        self._tmux("send-keys", "-t", "e2e", "-H", *["%02x" % b for b in data])

    def screen(self):
        return parse_capture(self._tmux("capture-pane", "-p", "-e", "-N", "-t", "e2e"))

    def text(self, row):
        """Row `row` (1-based) as text."""
        return "".join(cell.glyph for cell in self.screen()[row - 1])

    def info(self, name):
        return self._tmux("display", "-p", "-t", "e2e", "#{%s}" % name).strip()

    def cursor(self):
        return int(self.info("cursor_y")) + 1, int(self.info("cursor_x")) + 1

    def pid(self):
        """The program's process: the one child of the pane's shell."""
        shell = int(self.info("pane_pid"))
        processes = subprocess.run(["ps", "-A", "-o", "pid=", "-o", "ppid="], check=True, capture_output=True,
                                   text=True).stdout
        return next(int(pid) for pid, parent in (line.split() for line in processes.splitlines())
                    if int(parent) == shell)

    def bytes_read(self):
        """How many bytes the program has read so far, from its terminal and its files."""
        with open("/proc/%d/io" % self.pid()) as io:
            return next(int(line.split()[1]) for line in io if line.startswith("rchar:"))

    def resize(self, width, height):
        self._tmux("resize-window", "-t", "e2e", "-x", str(width), "-y", str(height))

    def exit_status(self):
        """The program's exit status once it has ended, else None."""
        try:
            with open(self.status_file) as status:
                text = status.read().strip()
        except FileNotFoundError:
            return None
        return int(text) if text else None

    def wait_for(self, condition, timeout=None, what="the screen"):
        deadline = time.monotonic() + (timeout or self.timeout)
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s; the screen shows:\n%s"
                                     % (what, "\n".join("".join(c.glyph for c in row) for row in self.screen())))
            time.sleep(0.01)

    def wait_for_text(self, row, text, timeout=None):
        return self.wait_for(lambda: text in self.text(row), timeout, "%r on row %d" % (text, row))

    def wait_for_screen(self, glyphs, attributes, timeout=None, what="the screen"):
        """Waits until every cell shows `glyphs` in `attributes`."""
        return self.wait_for(lambda: not differences(self.screen(), glyphs, attributes), timeout, what)

    def wait_for_main_screen(self, timeout=None):
        return self.wait_for_screen(MAIN_GLYPHS, MAIN_ATTRIBUTES, timeout, "the main screen")

    def choose(self, aircraft, part, colour, timeout=None):
        """Chooses the menus' items by number, waiting for each next menu to open."""
        for item, row, text in ((aircraft, 13, "Select the part of plane:"), (part, 2, "Select color:"),
                                (colour, None, None)):
            self.keys(*(["Down"] * (item - 1) + ["Enter"]))
            if row:
                self.wait_for_text(row, text, timeout)

    def wait_for_exit(self, timeout=None):
        return self.wait_for(lambda: self.exit_status() is not None or None, timeout, "the program to end") and \
            self.exit_status()
