"""The command lines of both programs: their options, refusals and runs without a
terminal."""

import os
import shutil
import subprocess
import tempfile
import time
import unittest

TINTBAY = os.environ["TINTBAY"]
PATCHER = os.environ["TINTBAY_OVL"]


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

    def test_the_three_cases_of_tintbay(self):
        help_text = run([TINTBAY, "--help"])
        self.assertEqual(help_text.returncode, 0)
        self.assertTrue(help_text.stdout.startswith(b"Usage: tintbay"))
        self.assertEqual(help_text.stderr, b"")
        self.assert_no_terminal_codes(help_text)

        version = run([TINTBAY, "--version"])
        self.assertEqual((version.returncode, version.stdout, version.stderr),
                         (0, b"Tintbay. Version 1.01\n", b""))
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

    def test_the_patcher_says_when_its_output_cannot_be_written(self):
        with open("/dev/full", "wb") as full:
            for option in ("--help", "--version"):
                result = subprocess.run([PATCHER, option], stdout=full, stderr=subprocess.PIPE, timeout=20)
                self.assertEqual(result.returncode, 1, option)
                self.assertEqual(result.stderr, b"tintbay.ovl: output cannot be written\n")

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

    def test_the_patcher_without_a_script_on_a_missing_file(self):
        result = run([PATCHER, "sim9.air"], cwd=tempfile.gettempdir())
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stderr, b"tintbay.ovl: sim9.air: file not found\n")

    def test_the_patcher_on_endless_input_stays_small(self):
        """tintbay.ovl sim4.air </dev/zero: one endless line, read and passed over
        in memory of a fixed size."""
        directory = tempfile.mkdtemp()
        try:
            with open(os.path.join(directory, "sim4.air"), "wb") as aircraft:
                aircraft.write(bytes(1024))
            with open("/dev/zero", "rb") as zeros:
                patcher = subprocess.Popen([PATCHER, "sim4.air"], cwd=directory, stdin=zeros,
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                read = 0
                deadline = time.monotonic() + 60
                while read < 256 << 20 and time.monotonic() < deadline:
                    with open("/proc/%d/io" % patcher.pid) as io:
                        read = int(next(line for line in io if line.startswith("rchar:")).split()[1])
                    time.sleep(0.01)
                with open("/proc/%d/status" % patcher.pid) as status:
                    peak_kib = int(next(line for line in status if line.startswith("VmHWM:")).split()[1])
            finally:
                patcher.kill()
                patcher.wait()
            self.assertGreaterEqual(read, 256 << 20, "the patcher read too slowly")
            self.assertLess(peak_kib, 64 << 10, "its memory grew with the input")
        finally:
            shutil.rmtree(directory)


if __name__ == "__main__":
    unittest.main()
