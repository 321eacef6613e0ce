"""The command lines of both programs: their options, refusals and runs without a
terminal, and tintbay's --list and --set on demo aircraft in a scratch directory."""

import array
import fcntl
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

from tmux_terminal import as_another_user

TINTBAY = os.environ["TINTBAY"]
PATCHER = os.environ["TINTBAY_OVL"]
DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]
HERE = os.path.dirname(os.path.abspath(__file__))
AIRCRAFT_FILES = ["SIM1.AIR", "SIM2.AIR", "SIM3.AIR", "SIM4.AIR", "DC9SIMU0.AIR", "DC9SIMUL.AIR"]
# What --set 6 2 red prints in a fresh demo directory.
SIM2_RED = b"LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: Green (06) -> Red (05)\n"


def run(arguments, cwd=None, stdin=subprocess.DEVNULL):
    """Runs with pipes for every stream: no terminal anywhere."""
    return subprocess.run(arguments, cwd=cwd, stdin=stdin, capture_output=True, timeout=20)


class ArgumentsTest(unittest.TestCase):
    def assert_no_terminal_codes(self, result):
        self.assertNotIn(b"\x1b", result.stdout + result.stderr)

    def assert_refusals(self, program, name):
        for wrong in (["--bogus"], ["-x"], ["a", "b"]):
            refused = run([program] + wrong)
            self.assertEqual(refused.returncode, 2, wrong)
            self.assertEqual(refused.stdout, b"")
            self.assertEqual(refused.stderr.count(b"\n"), 1)
            self.assertTrue(refused.stderr.startswith(name.encode() + b": "), refused.stderr)
            self.assert_no_terminal_codes(refused)

    def test_the_options_of_tintbay(self):
        for option in ("-h", "--help"):
            help_text = run([TINTBAY, option])
            self.assertEqual(help_text.returncode, 0, option)
            self.assertTrue(help_text.stdout.startswith(b"Usage: tintbay"), option)
            for words in (b"--list [AIRCRAFT]", b"--set AIRCRAFT PART COLOUR", b"Exit status", b"128+N",
                          b"d.exe", b" ff "):
                self.assertIn(words, help_text.stdout)
            self.assertEqual(help_text.stderr, b"")
            self.assert_no_terminal_codes(help_text)
        for option in ("-V", "--version"):
            version = run([TINTBAY, option])
            self.assertEqual((version.returncode, version.stdout, version.stderr),
                             (0, b"tintbay 1.01\nLicense: MIT\n", b""), option)
        self.assert_refusals(TINTBAY, "tintbay")

    def test_the_options_of_the_patcher(self):
        for option in ("-h", "--help"):
            help_text = run([PATCHER, option])
            self.assertEqual(help_text.returncode, 0, option)
            self.assertTrue(help_text.stdout.startswith(b"Usage: tintbay.ovl"), option)
            self.assertIn(b"Exit status", help_text.stdout)
            self.assertEqual(help_text.stderr, b"")
            self.assert_no_terminal_codes(help_text)
        for option in ("-V", "--version"):
            version = run([PATCHER, option])
            self.assertEqual((version.returncode, version.stdout, version.stderr),
                             (0, b"tintbay.ovl 1.01\nLicense: MIT\n", b""), option)
        self.assert_refusals(PATCHER, "tintbay.ovl")

    def test_both_programs_say_when_their_output_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            for program, name, status in ((TINTBAY, b"tintbay", 1), (PATCHER, b"tintbay.ovl", 22)):
                for option in ("--help", "--version"):
                    result = subprocess.run([program, option], stdout=full, stderr=subprocess.PIPE, timeout=20)
                    self.assertEqual(result.returncode, status, option)
                    self.assertEqual(result.stderr, name + b": output cannot be written\n")

    def test_the_patchers_exit_statuses_read_alike_in_its_usage_and_its_manual_page(self):
        def exit_statuses(text):
            """The table after "Exit status" or "EXIT STATUS": each status with its words."""
            table = text[re.search(r"Exit status|EXIT STATUS", text).start():]
            return {int(status): words for status, words in
                    re.findall(r"\b(\d+)  ([a-z][a-z -]*?[a-z])(?=  |$)", table, re.M)}
        usage = exit_statuses(run([PATCHER, "--help"]).stdout.decode())
        with open(os.path.join(HERE, "..", "..", "man", "tintbay.ovl.1"), encoding="utf-8") as page:
            manual = exit_statuses(page.read().replace("\\-", "-"))
        self.assertEqual(sorted(usage), list(range(3, 26)))
        self.assertEqual(manual, usage)

    def test_usages_name_the_keys_and_the_commands(self):
        usage = run([TINTBAY, "--help"]).stdout.decode()
        for word in ("Up", "Down", "Enter", "F1", "F10", "tintbay.ovl"):
            self.assertIn(word, usage)
        usage = run([PATCHER, "--help"]).stdout.decode()
        for command in ("e ADDR", "d [ADDR]", "w ", "q "):
            self.assertIn(command, usage)

    def test_tintbay_without_a_terminal_ends_at_once_and_copies_nothing(self):
        directory = tempfile.mkdtemp()
        try:
            shutil.copy(PATCHER, os.path.join(directory, "tintbay.ovl"))
            result = run([TINTBAY], cwd=directory)
            self.assertEqual(result.returncode, 1)
            self.assertEqual(result.stdout, b"")
            self.assertEqual(result.stderr, b"tintbay: not a terminal (standard input and output must be a terminal)\n")
            self.assertEqual(os.listdir(directory), ["tintbay.ovl"])
        finally:
            shutil.rmtree(directory)

    def test_control_bytes_from_outside_are_echoed_as_text(self):
        for arguments, expected in (
                (["--set", "\x1b[2J\x1b]0;x\x07", "2", "red"], b'tintbay: no aircraft "\\e[2J\\e]0;x\\x07"; the choices'),
                (["--bogus\x1b[31m\xff"], b"tintbay: unknown argument (--bogus\\e[31m\\xff; try tintbay --help)\n")):
            with self.subTest(arguments=arguments):
                result = run([TINTBAY.encode()] + [a.encode("latin-1") for a in arguments])
                self.assertEqual(result.returncode, 2)
                self.assertTrue(result.stderr.startswith(expected), result.stderr)
                self.assert_no_terminal_codes(result)
        result = run([PATCHER, b"\x1b]2;x\x07.air"], cwd=tempfile.gettempdir())
        self.assertEqual((result.returncode, result.stderr), (3, b"tintbay.ovl: \\e]2;x\\x07.air: file not found\n"))

    def test_the_patcher_without_a_script_on_a_missing_file(self):
        result = run([PATCHER, "sim9.air"], cwd=tempfile.gettempdir())
        self.assertEqual(result.returncode, 3)
        self.assertEqual(result.stderr, b"tintbay.ovl: sim9.air: file not found\n")

    def test_the_patcher_on_endless_input_stays_small(self):
        """tintbay.ovl sim4.air on one endless line of zeros: read and passed over in
        memory of a fixed size. The test writes the line itself, so that it counts
        what the patcher has taken; the peak memory comes with the patcher's end."""
        directory = tempfile.mkdtemp()
        try:
            with open(os.path.join(directory, "sim4.air"), "wb") as aircraft:
                aircraft.write(bytes(1024))
            patcher = subprocess.Popen([PATCHER, "sim4.air"], cwd=directory, stdin=subprocess.PIPE,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            usage = None
            try:
                line = os.fdopen(os.dup(patcher.stdin.fileno()), "wb", buffering=0)
                patcher.stdin.close()
                os.set_blocking(line.fileno(), False)
                zeros = bytes(1 << 20)
                written = 0
                deadline = time.monotonic() + 60
                while written < 256 << 20 and time.monotonic() < deadline:
                    if select.select([], [line], [], 1)[1]:
                        written += line.write(zeros) or 0
                line.close()  # the end of its input ends the patcher
                while usage is None and time.monotonic() < deadline + 20:
                    pid, status, usage = os.wait4(patcher.pid, os.WNOHANG)
                    if pid == 0:
                        usage = None
                        time.sleep(0.01)
                    else:
                        patcher.returncode = os.waitstatus_to_exitcode(status)
            finally:
                if usage is None:
                    patcher.kill()
                    patcher.wait()
            self.assertGreaterEqual(written, 256 << 20, "the patcher read too slowly")
            self.assertIsNotNone(usage, "the patcher did not end at the end of its input")
            # ru_maxrss counts KiB (bytes on macOS), the few MiB of the test's own process
            # that the patcher was started from among them: a patcher that kept its
            # input would pass 256 MiB.
            peak_kib = usage.ru_maxrss // 1024 if sys.platform == "darwin" else usage.ru_maxrss
            self.assertLess(peak_kib, 64 << 10, "its memory grew with the input")
        finally:
            shutil.rmtree(directory)


class PatcherTest(unittest.TestCase):
    """The patcher alone on a file that another program changes while it runs."""

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="tintbay-patcher-")
        self.addCleanup(shutil.rmtree, self.directory)
        self.path = os.path.join(self.directory, "t.air")
        with open(self.path, "wb") as f:
            f.write(bytes(range(256)) * 4)

    def test_a_change_made_meanwhile_by_another_program_is_refused_and_stays(self):
        """A change of 30 bytes at 0100 and one at 0300: two sectors, a whole copy.
        Between the load and the w, another program changes one byte of the file in
        place, keeping its length."""
        for kind, script in (("two sectors", b"e 100 " + b"41 " * 30 + b"\ne 300 41\n"), ("one sector", b"e 1ae 05\n")):
            with self.subTest(kind=kind):
                with open(self.path, "wb") as f:
                    f.write(bytes(range(256)) * 4)
                patcher = subprocess.Popen([PATCHER, "t.air"], cwd=self.directory, stdin=subprocess.PIPE,
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                try:
                    patcher.stdin.write(script)
                    patcher.stdin.flush()
                    # Once it has read the commands, it has loaded the file.
                    deadline = time.monotonic() + 20
                    while unread(patcher.stdin) and time.monotonic() < deadline:
                        time.sleep(0.01)
                    with open(self.path, "r+b") as f:
                        f.seek(0x200)
                        f.write(b"\xee")
                    os.utime(self.path, ns=(time.time_ns(), os.stat(self.path).st_mtime_ns + 10 ** 9))
                    out, errors = patcher.communicate(b"w\nq\n", timeout=20)
                finally:
                    if patcher.poll() is None:
                        patcher.kill()
                        patcher.wait()
                self.assertEqual(patcher.returncode, 11, errors)
                self.assertEqual(errors, b"tintbay.ovl: t.air: file changed since loaded\n")
                with open(self.path, "rb") as f:
                    now = f.read()
                expected = bytearray(bytes(range(256)) * 4)
                expected[0x200] = 0xEE
                self.assertEqual(now, bytes(expected), "the other program's change stays, and only it")
                self.assertEqual(os.listdir(self.directory), ["t.air"])

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1",
                     "the sanitizers' patcher takes its compiler's C++ runtime, which aborts")
    def test_no_memory_for_the_file_ends_in_out_of_memory_and_changes_nothing(self):
        """A file of 12 MiB under a limit of 8 MiB on the address space: the patcher
        that cannot have the memory for it ends with its own words and status."""
        big = bytes(range(256)) * (12 << 12)
        with open(self.path, "wb") as f:
            f.write(big)
        result = subprocess.run(["sh", "-c", 'ulimit -v 8192; exec "$0" t.air', PATCHER], cwd=self.directory,
                                input=b"e 1ae 05\nw\nq\n", capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stderr), (25, b"tintbay.ovl: out of memory\n"))
        with open(self.path, "rb") as f:
            self.assertEqual(f.read(), big)
        self.assertEqual(os.listdir(self.directory), ["t.air"])


def unread(pipe):
    """How many bytes wait in `pipe` for its reader."""
    count = array.array("i", [0])
    fcntl.ioctl(pipe.fileno(), termios.FIONREAD, count)
    return count[0]


class DemoDirectory:
    """A scratch simulator directory: the demo aircraft and the patcher beside them."""

    def __init__(self):
        self.path = tempfile.mkdtemp(prefix="tintbay-cli-")
        subprocess.run([DEMO_AIRCRAFT, "make", self.path], check=True)
        shutil.copy(PATCHER, os.path.join(self.path, "tintbay.ovl"))

    def bytes(self):
        return {name: self.read(name) for name in AIRCRAFT_FILES if os.path.exists(os.path.join(self.path, name))}

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as f:
            return f.read()

    def tintbay(self, *arguments):
        return run([TINTBAY] + list(arguments), cwd=self.path)

    def remove(self):
        os.chmod(self.path, 0o755)
        shutil.rmtree(self.path)


class SetTest(unittest.TestCase):
    def setUp(self):
        self.demo = DemoDirectory()

    def tearDown(self):
        self.demo.remove()

    def test_the_example_of_the_issue(self):
        fresh = self.demo.bytes()
        result = self.demo.tintbay("--set", "learjet [fs5.0a]", "2", "red")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, SIM2_RED, b""))
        changes = subprocess.run([DEMO_AIRCRAFT, "changes", self.demo.path], check=True, capture_output=True)
        self.assertEqual(changes.stdout, b"SIM2.AIR      offset 0xAE: 0x06 -> 0x05\n")
        expected = dict(fresh, **{"SIM2.AIR": fresh["SIM2.AIR"][:0xAE] + b"\x05" + fresh["SIM2.AIR"][0xAF:]})
        self.assertEqual(self.demo.bytes(), expected)
        listing = self.demo.tintbay("--list", "6")
        self.assertEqual(listing.returncode, 0)
        self.assertIn(b"   2  Wings/Hor. stab's/Eng. mnts  0xAE  Red (05)\n", listing.stdout)

    def test_a_table_of_changes(self):
        def change(name, offset, value):
            return {name: (offset, value)}

        cases = [
            # arguments, how the directory is made ready, status, stdout, stderr, the byte changed
            (["learjet [fs5.0a]", "2", "red"], None, 0, SIM2_RED, b"",
             change("SIM2.AIR", 0xAE, 0x05)),
            (["6", "wings", "0f"], None, 0, b"LearJet [FS5.0a], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xAE: Green (06) -> Pink (0f)\n", b"",
             change("SIM2.AIR", 0xAE, 0x0F)),
            (["LEARJET  [FS5.0 ]", "Wings/Hor. stab's/Eng. mnts", "Pink "], None, 0,
             b"LearJet [FS5.0 ], part 2 Wings/Hor. stab's/Eng. mnts, sim2.air 0xA8: Shade Of Gray 2 (03) -> Pink (0f)\n", b"", change("SIM2.AIR", 0xA8, 0x0F)),
            (["dc-9 [fs5.0 ]", "engines", "16"], None, 0, b"DC-9    [FS5.0 ], part 6 Engines, dc9simu0.air 0xB4: Coral/Copper (0c) -> Lime (10)\n",
             b"", change("DC9SIMU0.AIR", 0xB4, 0x10)),
            (["8", "6", "00"], None, 0, b"DC-9    [FS5.0a], part 6 Engines, dc9simul.air 0xB4: Olive (0d) -> Black (00)\n", b"",
             change("DC9SIMUL.AIR", 0xB4, 0x00)),
            (["cessna  [fs5.0a]", "1", "shade of gray 1"], None, 0,
             b"Cessna  [FS5.0a], part 1 Wings/Wing Struts, sim1.air 0xB4: Orange (08) -> Shade Of Gray 1 (02)\n", b"", change("SIM1.AIR", 0xB4, 0x02)),
            (["sopwith", "bot", "0A"], None, 0, b"Sopwith, part 2 Bot/Wheel hubs, sim4.air 0xAA: Green (06) -> Brown (0a)\n", b"",
             change("SIM4.AIR", 0xAA, 0x0A)),
            (["learjet", "2", "red"], None, 2, b"",
             b'tintbay: aircraft "learjet" is ambiguous; it may be:\n'
             b"   5  LearJet [FS5.0 ]\n   6  LearJet [FS5.0a]\n", {}),
            (["6", "wing", "red"], None, 2, b"",
             b'tintbay: part "wing" of LearJet [FS5.0a] is ambiguous; it may be:\n'
             b"   2  Wings/Hor. stab's/Eng. mnts\n   5  Wing tank fins\n", {}),
            (["6", "2", "10"], None, 2, b"",
             b'tintbay: colour "10" is ambiguous; it may be:\n  10  Brown (0a)\n  16  Lime (10)\n', {}),
            (["sailplane", "3", "red"], None, 2, b"",
             b'tintbay: no part "3" of Sailplane; the choices are:\n'
             b"   1  Wing/Fus. Top/Stab's\n   2  Canopy/Fus. Bottom\n", {}),
            (["boeing", "1", "red"], None, 2, b"", None, {}),
            (["1", "1", "01"], None, 2, b"", None, {}),
            (["2", "1", "red"], lambda d: os.remove(os.path.join(d, "SIM3.AIR")), 1, b"",
             b"tintbay: sim3.air not changed: file not found\n", {}),
            (["1", "1", "white"], lambda d: os.chmod(os.path.join(d, "SIM4.AIR"), 0o444), 1, b"",
             b"tintbay: sim4.air not changed: file is read-only\n", {}),
            # Read-only is never written, nor reported as written, even when the byte is red already.
            (["6", "1", "red"], lambda d: os.chmod(os.path.join(d, "SIM2.AIR"), 0o444), 1, b"",
             b"tintbay: sim2.air not changed: file is read-only\n", {}),
            (["6", "1", "red"], None, 0, b"LearJet [FS5.0a], part 1 Fuselage/Vert. Stabilizers, sim2.air 0xAC: Red (05) -> Red (05)\n", b"", {}),
            (["6", "2", "red"], lambda d: os.mkdir(os.path.join(d, "ff")), 1, b"",
             b"tintbay: sim2.air not changed: ff is not a file\n", {}),
            (["2", "2", "red"], lambda d: os.truncate(os.path.join(d, "SIM3.AIR"), 0xA8), 1, b"",
             b"tintbay: sim3.air not changed: address outside the file\n", {}),
            (["6", "2", "red"], lambda d: os.remove(os.path.join(d, "tintbay.ovl")), 1, b"",
             b"tintbay: sim2.air not changed: tintbay.ovl not found here or installed with tintbay\n", {}),
        ]
        for arguments, arrange, status, stdout, stderr, changed in cases:
            with self.subTest(arguments=arguments):
                demo = DemoDirectory()
                try:
                    if arrange:
                        arrange(demo.path)
                    before = demo.bytes()
                    names = sorted(os.listdir(demo.path))
                    result = demo.tintbay("--set", *arguments)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stdout, stdout)
                    if stderr is None:
                        self.assertTrue(result.stderr.startswith(b"tintbay: no "), result.stderr)
                        self.assertIn(b"the choices are:\n   1  ", result.stderr)
                    else:
                        self.assertEqual(result.stderr, stderr)
                    expected = dict(before)
                    for name, (offset, value) in changed.items():
                        expected[name] = before[name][:offset] + bytes([value]) + before[name][offset + 1:]
                    self.assertEqual(demo.bytes(), expected)
                    # Neither d.exe nor ff is left behind, whatever the outcome: an ff
                    # that was there already is the user's, and stays.
                    self.assertEqual(sorted(os.listdir(demo.path)), names)
                finally:
                    demo.remove()

    def test_an_ff_that_is_not_tintbays_is_refused_and_left_as_it_is(self):
        def read_only(path):
            with open(path, "w") as f:
                f.write("precious\n")
            os.chmod(path, 0o444)

        for arrange, reason in ((read_only, b"ff is read-only"), (os.mkfifo, b"ff is not a file")):
            with self.subTest(reason=reason):
                demo = DemoDirectory()
                try:
                    ff = os.path.join(demo.path, "ff")
                    arrange(ff)
                    before = (os.lstat(ff).st_ino, os.lstat(ff).st_mode)
                    result = demo.tintbay("--set", "6", "2", "red")
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (1, b"", b"tintbay: sim2.air not changed: " + reason + b"\n"))
                    self.assertEqual((os.lstat(ff).st_ino, os.lstat(ff).st_mode), before)
                    if reason == b"ff is read-only":
                        self.assertEqual(demo.read("ff"), b"precious\n")
                    self.assertEqual(sorted(os.listdir(demo.path)), sorted(AIRCRAFT_FILES + ["ff", "tintbay.ovl"]))
                finally:
                    demo.remove()

    def test_in_a_folder_the_user_cannot_write_the_change_says_so(self):
        command = as_another_user(self, TINTBAY)
        before = self.demo.bytes()
        os.chmod(self.demo.path, 0o555)
        result = subprocess.run(command + " --set 6 2 red", shell=True, cwd=self.demo.path, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20)
        os.chmod(self.demo.path, 0o755)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (1, b"", b"tintbay: sim2.air not changed: this folder is read-only\n"))
        self.assertEqual(self.demo.bytes(), before)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))

    def test_a_file_size_limit_of_nothing_is_a_full_disk_for_the_script(self):
        before = self.demo.bytes()
        result = subprocess.run(["sh", "-c", 'ulimit -f 0; exec "$0" --set 6 2 red', TINTBAY], cwd=self.demo.path,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (1, b"", b"tintbay: sim2.air not changed: disk full\n"))
        self.assertEqual(self.demo.bytes(), before)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1",
                     "the sanitizers check types through descriptors of their own")
    def test_few_descriptors_are_told_as_such_never_as_a_missing_file(self):
        for limit in range(4, 13):
            with self.subTest(limit=limit):
                result = subprocess.run(["sh", "-c", 'ulimit -n %d; exec "$0" --set 6 2 red' % limit, TINTBAY],
                                        cwd=self.demo.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                self.assertNotIn(b"not found", result.stderr)
                if result.returncode == 0:
                    self.assertEqual(result.stdout, SIM2_RED)
                    break
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertRegex(result.stderr, rb"^tintbay: (sim2\.air not changed: too many files open|"
                                                rb"Too many files \(|Illegal function call \(d\.exe: Too many)")
                self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))
        else:
            self.fail("no limit up to 12 descriptors let the change through")

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1",
                     "the sanitizers reserve far more address space than any limit here")
    def test_tight_memory_ends_in_out_of_memory_or_the_change_never_in_a_crash(self):
        """Under a limit on the address space from where the program cannot even be
        loaded up to where the change goes through: each run ends with "Out of
        memory" and status 1, or the change, and leaves no file of its own."""
        before = self.demo.bytes()
        outcomes = []  # the limits at which the program itself said "Out of memory"
        for kib in range(1024, 16 << 10, 8):
            result = subprocess.run(["sh", "-c", 'ulimit -v %d; exec "$0" --set 6 2 red' % kib, TINTBAY],
                                    cwd=self.demo.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]),
                             "ulimit -v %d" % kib)
            if result.returncode == 0:
                self.assertEqual(result.stdout, SIM2_RED)
                break
            # Below the program's first answer the C library's start may fail for want
            # of memory before the program starts: the dynamic loader, or a static
            # program's own start, with its own words ("Fatal glibc error: Cannot
            # allocate TLS block"), or (glibc's init_tls at a few limits) by a crash
            # that says nothing.
            loader_words = b"error while loading shared libraries" in result.stderr or \
                b"cannot allocate" in result.stderr.lower()
            if loader_words or (not outcomes and result.returncode == -signal.SIGSEGV and result.stderr == b""):
                continue
            outcomes.append(kib)
            self.assertEqual(result.returncode, 1, "ulimit -v %d: %r" % (kib, result.stderr))
            self.assertTrue(result.stderr.startswith(b"tintbay: Out of memory"), "ulimit -v %d: %r" % (kib, result.stderr))
            self.assertEqual(self.demo.bytes(), before)
        else:
            self.fail("no limit up to 16 MiB let the change through")
        self.assertTrue(outcomes, "every limit was either too small to load the program or large enough")

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1", "the sanitizers need a stack of their own")
    def test_a_small_stack_never_kills_the_change_half_way(self):
        # The copy once held a buffer of 64 KiB on the stack, and a limit up to 80 KiB
        # killed the change half way. The program's own frames take less than 48 KiB
        # (at -O3; below 32 KiB the dynamic loader itself runs out of stack).
        for kib in (64, 80):
            with self.subTest(kib=kib):
                demo = DemoDirectory()
                try:
                    result = subprocess.run(["sh", "-c", 'ulimit -s %d; exec "$0" --set 6 2 red' % kib, TINTBAY],
                                            cwd=demo.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
                    self.assertEqual((result.returncode, result.stdout, result.stderr),
                                     (0, SIM2_RED, b""))
                    self.assertEqual(sorted(os.listdir(demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))
                finally:
                    demo.remove()

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1", "the sanitizers need a stack of their own")
    def test_a_stack_too_small_is_told_before_anything_is_done(self):
        # Below 16 KiB the dynamic loader itself runs out of stack before the program starts.
        before = self.demo.bytes()
        result = subprocess.run(["sh", "-c", 'ulimit -s 24; exec "$0" --set 6 2 red', TINTBAY], cwd=self.demo.path,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stdout), (1, b""), result.stderr)
        self.assertRegex(result.stderr, rb"^tintbay: Out of memory \(stack: limit 24 KiB, \d+ KiB needed\)\n$")
        self.assertEqual(self.demo.bytes(), before)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))

    def stand_in(self, body):
        """A stand-in for the patcher, in the demo directory as tintbay.ovl: a shell
        script with `body`, which finds the real patcher in $REAL."""
        path = os.path.join(self.demo.path, "tintbay.ovl")
        with open(path, "w") as f:
            f.write("#!/bin/sh\nREAL=%s\n%s\n" % (shlex.quote(PATCHER), body))
        os.chmod(path, 0o755)

    def test_how_the_patcher_ended_is_told_by_the_byte_and_its_whole_status(self):
        cases = [
            # Killed after its write: the change is made, and told so.
            ('"$REAL" "$@"; kill -TERM $$', 0, SIM2_RED, b"", 0x05),
            # Killed before it wrote anything: not changed.
            ("kill -TERM $$", 1, b"", b"tintbay: sim2.air not changed: d.exe: stopped by signal 15\n", 0x06),
            # A status of three digits, whole: 127 is no 12.
            ("cat >/dev/null; exit 127", 1, b"", b"tintbay: sim2.air not changed: d.exe ended: status 127\n", 0x06),
            ("cat >/dev/null; exit 255", 1, b"", b"tintbay: sim2.air not changed: d.exe ended: status 255\n", 0x06),
        ]
        for body, status, stdout, stderr, byte in cases:
            with self.subTest(body):
                self.demo.remove()
                self.demo = DemoDirectory()
                self.stand_in(body)
                result = self.demo.tintbay("--set", "6", "2", "red")
                self.assertEqual((result.returncode, result.stdout, result.stderr), (status, stdout, stderr))
                self.assertEqual(self.demo.read("SIM2.AIR")[0xAE], byte)
                self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))

    def test_an_output_that_cannot_be_written_after_the_change_says_it_was_made(self):
        with open("/dev/full", "wb") as full:
            result = subprocess.run([TINTBAY, "--set", "6", "2", "red"], cwd=self.demo.path, stdin=subprocess.DEVNULL,
                                    stdout=full, stderr=subprocess.PIPE, timeout=20)
        self.assertEqual((result.returncode, result.stderr),
                         (1, b"tintbay: changed: " + SIM2_RED + b"tintbay: output cannot be written\n"))
        self.assertEqual(self.demo.read("SIM2.AIR")[0xAE], 0x05)

    def test_a_signal_during_the_job_leaves_no_temporary_file(self):
        # A stand-in patcher that says it runs, then waits to be let go.
        stand_in = os.path.join(self.demo.path, "tintbay.ovl")
        with open(stand_in, "w") as f:
            f.write("#!/bin/sh\ntouch running\nwhile [ ! -e go ]; do sleep 0.01; done\nexit 1\n")
        os.chmod(stand_in, 0o755)
        before = self.demo.bytes()
        tintbay = subprocess.Popen([TINTBAY, "--set", "6", "2", "red"], cwd=self.demo.path,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 20
            while not os.path.exists(os.path.join(self.demo.path, "running")) and time.monotonic() < deadline:
                time.sleep(0.01)
            self.assertTrue(os.path.exists(os.path.join(self.demo.path, "d.exe")))
            self.assertTrue(os.path.exists(os.path.join(self.demo.path, "ff")))
            tintbay.send_signal(signal.SIGTERM)
            open(os.path.join(self.demo.path, "go"), "w").close()
            out, errors = tintbay.communicate(timeout=20)
        finally:
            if tintbay.poll() is None:
                tintbay.kill()
                tintbay.wait()
        self.assertEqual((tintbay.returncode, out, errors), (128 + signal.SIGTERM, b"", b""))
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["go", "running", "tintbay.ovl"]))
        self.assertEqual(self.demo.bytes(), before)


# Every part of the catalogue: its aircraft's number, its own number, its file and offset.
PARTS = [(aircraft, part, name, offset) for aircraft, name, offsets in (
    (1, "SIM4.AIR", (0xA8, 0xAA)), (2, "SIM3.AIR", (0xA6, 0xA8)), (3, "SIM1.AIR", (0xAE, 0xB0)),
    (4, "SIM1.AIR", (0xB4, 0xB2)), (5, "SIM2.AIR", (0xA6, 0xA8, 0xAA, 0xAC, 0xAE)),
    (6, "SIM2.AIR", (0xAC, 0xAE, 0xB0, 0xB2, 0xB4)), (7, "DC9SIMU0.AIR", (0xA6, 0xA8, 0xAA, 0xAE, 0xB0, 0xB4)),
    (8, "DC9SIMUL.AIR", (0xA6, 0xA8, 0xAA, 0xAE, 0xB0, 0xB4))) for part, offset in enumerate(offsets, 1)]


COLOURS = ["black", "shade of gray 1", "shade of gray 2", "white", "red", "green", "blue", "orange", "yellow", "brown",
           "tan", "coral", "olive", "dark aqua", "pink", "lime"]


class ApplyTest(unittest.TestCase):
    def setUp(self):
        self.demo = DemoDirectory()
        self.addCleanup(self.demo.remove)

    def livery(self, listing, name="livery.txt"):
        with open(os.path.join(self.demo.path, name), "wb") as f:
            f.write(listing)
        return name

    def patch(self, name, offset, value):
        """The byte written as the patcher alone can write it: any value at all."""
        script = b"e%04x\r\n%02x\r\nw\r\nq\r\n" % (0x100 + offset, value)
        subprocess.run([PATCHER, name], cwd=self.demo.path, input=script, stdout=subprocess.DEVNULL, check=True)

    def recolour_everything(self):
        """Every part another colour, through --set, and bytes of no colour through
        the patcher: 0x01, 0x13 and 0xff."""
        for aircraft, part, _, _ in PARTS:
            colour = COLOURS[(aircraft * 7 + part * 3) % len(COLOURS)]
            result = self.demo.tintbay("--set", str(aircraft), str(part), colour)
            self.assertEqual(result.returncode, 0, result.stderr)
        self.patch("SIM3.AIR", 0xA6, 0x01)
        self.patch("SIM1.AIR", 0xB4, 0x13)
        self.patch("DC9SIMU0.AIR", 0xB0, 0xFF)

    def test_the_round_trip_restores_every_byte_of_every_file(self):
        # A listing that holds bytes of no colour too, which --list shows by their codes.
        self.patch("SIM2.AIR", 0xB4, 0x11)
        self.patch("DC9SIMUL.AIR", 0xA6, 0x80)
        before = self.demo.bytes()
        listing = self.demo.tintbay("--list")
        self.assertEqual((listing.returncode, listing.stderr), (0, b""))
        self.assertIn(b"code 0x80, not in the colour menu", listing.stdout)
        name = self.livery(listing.stdout)
        self.recolour_everything()
        self.assertNotEqual(self.demo.bytes(), before)

        result = self.demo.tintbay("--apply", name)
        self.assertEqual((result.returncode, result.stderr), (0, b""), result.stderr)
        lines = result.stdout.decode().splitlines()
        self.assertEqual(lines[-1], "%d of 30 parts changed, in 6 files" % (len(lines) - 1))
        for line in lines[:-1]:
            self.assertRegex(line, r"^[^,]+, part \d [^,]+, \w+\.air 0x[A-F0-9]{2}: .+ -> .+$")
        after = self.demo.bytes()
        for file in AIRCRAFT_FILES:
            self.assertEqual(after[file], before[file], "every byte of %s" % file)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + [name, "tintbay.ovl"]))

        # Applied again it changes nothing, and says so.
        again = self.demo.tintbay("--apply", name)
        self.assertEqual((again.returncode, again.stdout, again.stderr),
                         (0, b"0 of 30 parts changed: every one has its colour already\n", b""))
        self.assertEqual(self.demo.bytes(), before)

    def test_a_bad_line_at_the_end_of_a_long_file_changes_nothing(self):
        listing = self.demo.tintbay("--list").stdout
        self.recolour_everything()
        before = self.demo.bytes()
        # The listing a hundred times over, all of it sound, then one line that is not.
        text = (b"# the demo's colours\n" + listing + b"\n") * 100 + b"   2  Tail triangle  0xA8  purple\n"
        name = self.livery(text)
        result = self.demo.tintbay("--apply", name)
        line = text.count(b"\n")
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode(), 'tintbay: livery.txt:%d: no colour "purple"\n'
                                                 "tintbay: livery.txt: nothing changed, for 1 bad line\n" % line)
        self.assertEqual(self.demo.bytes(), before)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + [name, "tintbay.ovl"]))

    def test_from_a_pipe(self):
        result = subprocess.run(["sh", "-c", '"$0" --list "learjet [fs5.0a]" | sed "s/Green (06)/Red (05)/" | '
                                             '"$0" --apply -', TINTBAY],
                                cwd=self.demo.path, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout, SIM2_RED + b"1 of 5 parts changed, in 1 file\n")
        changes = subprocess.run([DEMO_AIRCRAFT, "changes", self.demo.path], check=True, capture_output=True)
        self.assertEqual(changes.stdout, b"SIM2.AIR      offset 0xAE: 0x06 -> 0x05\n")

    def test_a_patcher_killed_at_any_moment_leaves_each_file_as_it_was_or_as_the_livery_says(self):
        """The patcher is killed a little later in each run, from before it has
        read its script to after it has written the file; each run gives every
        file back whole, in the one state or the other, and a run that is let be
        then finishes the livery."""
        name = self.livery(self.demo.tintbay("--list").stdout)
        livery = self.demo.bytes()
        self.recolour_everything()
        was = self.demo.bytes()
        # A patcher that runs the real one and kills it after as many turns of a
        # loop as the file "delay" says, a few microseconds each.
        stand_in = os.path.join(self.demo.path, "tintbay.ovl")
        with open(stand_in, "w") as f:
            f.write('#!/bin/sh\nread turns < delay\nexec 3<&0\n"%s" "$@" <&3 3<&- &\n'
                    'i=0; while [ $i -lt $turns ]; do i=$((i + 1)); done\n'
                    'kill -KILL $! 2>/dev/null\nwait $!\n' % PATCHER)
        os.chmod(stand_in, 0o755)
        outcomes = set()
        for step in range(41):
            with open(os.path.join(self.demo.path, "delay"), "w") as f:
                f.write("%d\n" % (4 * step * step))
            result = self.demo.tintbay("--apply", name)
            self.assertIn(result.returncode, (0, 1), result.stderr)
            now = self.demo.bytes()
            for file in AIRCRAFT_FILES:
                self.assertIn(now[file], (was[file], livery[file]), "%s after a kill at step %d" % (file, step))
                outcomes.add(now[file] == livery[file])
            # Back to the colours before it, for the next kill.
            for file in AIRCRAFT_FILES:
                with open(os.path.join(self.demo.path, file), "wb") as f:
                    f.write(was[file])
        self.assertEqual(outcomes, {False, True}, "some kills came before the write and some after it")
        os.remove(os.path.join(self.demo.path, "delay"))
        shutil.copy(PATCHER, stand_in)
        result = self.demo.tintbay("--apply", name)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.demo.bytes(), livery)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + [name, "tintbay.ovl"]))


class ListTest(unittest.TestCase):
    def setUp(self):
        self.demo = DemoDirectory()

    def tearDown(self):
        self.demo.remove()

    def patch(self, name, script):
        with open(os.path.join(self.demo.path, "script"), "wb") as f:
            f.write(script)
        with open(os.path.join(self.demo.path, "script"), "rb") as f:
            subprocess.run([PATCHER, name], cwd=self.demo.path, stdin=f, stdout=subprocess.DEVNULL, check=True)
        os.remove(os.path.join(self.demo.path, "script"))

    def test_every_aircraft_after_a_known_set_of_changes(self):
        for arguments in (["learjet [fs5.0a]", "2", "red"], ["sopwith", "bot", "pink"], ["8", "engines", "0a"]):
            self.assertEqual(self.demo.tintbay("--set", *arguments).returncode, 0, arguments)
        # Bytes no colour of the menu gives, as the patcher alone can write them.
        self.patch("sim1.air", b"e01b4\r\n13\r\nw\r\nq\r\n")
        self.patch("sim3.air", b"e01a6\r\n01\r\nw\r\nq\r\n")
        before = self.demo.bytes()
        result = self.demo.tintbay("--list")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        with open(os.path.join(HERE, "list_after_changes.txt"), "rb") as f:
            self.assertEqual(result.stdout.decode(), f.read().decode())
        self.assertEqual(self.demo.bytes(), before)
        self.assertEqual(sorted(os.listdir(self.demo.path)), sorted(AIRCRAFT_FILES + ["tintbay.ovl"]))

    def test_in_a_pipe(self):
        result = subprocess.run(["sh", "-c", '"$0" --list | grep -c "  0x"', TINTBAY], cwd=self.demo.path,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, b"30\n", b""))

    def test_files_that_cannot_be_read(self):
        os.remove(os.path.join(self.demo.path, "SIM2.AIR"))
        os.truncate(os.path.join(self.demo.path, "SIM3.AIR"), 0xA8)
        result = self.demo.tintbay("--list")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"tintbay: sim3.air: address outside the file\n"
                                        b"tintbay: sim2.air: file not found\n")
        headers = [line.split(b"  ")[0] for line in result.stdout.splitlines() if line[:1].isdigit()]
        self.assertEqual(headers, [b"1", b"3", b"4", b"7", b"8"])

    def test_one_aircraft_and_a_name_that_names_none(self):
        result = self.demo.tintbay("--list", "sailplane")
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(result.stdout.splitlines()[0], b"2  Sailplane         sim3.air")
        self.assertEqual(len(result.stdout.splitlines()), 3)
        result = self.demo.tintbay("--list", "dc-9")
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.splitlines()[0], b'tintbay: aircraft "dc-9" is ambiguous; it may be:')


if __name__ == "__main__":
    unittest.main()
