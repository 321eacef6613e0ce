"""The Windows archive as a user gets it: made by CPack from the cross build,
unzipped into a simulator folder, and tintbay.exe run from there under wine in an
80x25 tmux pane, or from a folder of aircraft files alone with the patcher beside
tintbay.exe. Also the two programs' version resource and manifest, the texts'
line ends, and the samples of the colours that --list shows on the console."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from tmux_terminal import TmuxTerminal, assert_one_byte_changed, read_files

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_DIR = os.environ["BUILD_DIR"]
CPACK = os.environ.get("CPACK", "cpack")
WINDRES = os.environ["WINDRES"]
OBJDUMP = os.environ["OBJDUMP"]
DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]
WINE_RUN = os.environ["WINE_RUN"]
VERSION = "1.01"
ARCHIVE = "tintbay-%s-windows-x86_64.zip" % VERSION
CONTENTS = ["LICENSE.txt", "README.txt", "tintbay.exe", "tintbay.ovl"]
SUPPORTED_OS = {  # Windows 7, 8, 8.1, and 10 and 11
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
}


def setUpModule():
    global scratch, archive
    scratch = tempfile.mkdtemp(prefix="tintbay-windows-release-")
    subprocess.run([CPACK, "-G", "ZIP", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", scratch],
                   check=True, capture_output=True)
    archive = os.path.join(scratch, ARCHIVE)


def tearDownModule():
    shutil.rmtree(scratch)


class ArchiveTest(unittest.TestCase):
    def setUp(self):
        self.unpacked = tempfile.mkdtemp(prefix="unpacked-", dir=scratch)
        with zipfile.ZipFile(archive) as zip_file:
            self.assertEqual(sorted(zip_file.namelist()), CONTENTS, "four files at the top, no folder")
            zip_file.extractall(self.unpacked)

    def path(self, name):
        return os.path.join(self.unpacked, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def test_the_texts_have_the_line_ends_of_windows(self):
        for name in ("README.txt", "LICENSE.txt"):
            text = self.read(name)
            self.assertGreater(text.count(b"\r\n"), 10, name)
            self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name + ": every line ends in CR LF")
            self.assertEqual(text.count(b"\r"), text.count(b"\r\n"), name)
        with open(os.path.join(HERE, "..", "..", "LICENSE"), "rb") as licence:
            self.assertEqual(self.read("LICENSE.txt"), licence.read().replace(b"\n", b"\r\n"))
        readme = self.read("README.txt").decode("ascii")
        for words in ("Tintbay %s for Windows" % VERSION, "tintbay --list", "tintbay --set", "tintbay --apply", "F1 ", "F10",
                      "copy *.AIR", "Delete tintbay.exe", "tintbay /?"):
            self.assertIn(words, readme)
        # Command Prompt and PowerShell, each with its own cd and its own way to
        # start a program of the current folder.
        self.assertIn("\r\n  cd /d C:\\DOS\\FS5\r\n  tintbay\r\n", readme)
        self.assertIn("\r\n  cd C:\\DOS\\FS5\r\n  .\\tintbay\r\n", readme)

    def test_both_programs_are_stripped_and_carry_their_version_and_manifest(self):
        for name, description in (("tintbay.exe", "Tintbay, recolours"), ("tintbay.ovl", "Tintbay's patcher")):
            with self.subTest(name):
                symbols = subprocess.run([OBJDUMP, "--syms", self.path(name)], check=True, capture_output=True,
                                         text=True).stdout
                self.assertIn("no symbols", symbols)
                headers = subprocess.run([OBJDUMP, "-p", self.path(name)], check=True, capture_output=True,
                                         text=True).stdout
                self.assertIn("Entry: ID: 0x000010", headers, "a resource of type 16, the version")
                self.assertIn("Entry: ID: 0x000018", headers, "a resource of type 24, the manifest")
                resources = subprocess.run([WINDRES, "-i", self.path(name), "-J", "coff", "-O", "rc"],
                                           check=True, capture_output=True, text=True).stdout
                for value in ('"ProductName", "Tintbay"', '"FileVersion", "%s"' % VERSION,
                              '"ProductVersion", "%s"' % VERSION, '"OriginalFilename", "%s"' % name,
                              '"FileDescription", "%s' % description,
                              '"LegalCopyright", "Copyright (c) 2026 The Tintbay developers. MIT License"'):
                    self.assertIn("VALUE " + value, resources)
                # The numbers that Windows shows as the file's version, 1.0.1.0 beside "1.01".
                self.assertIn("FILEVERSION 1, 0, 1, 0", resources)
                self.assertIn("PRODUCTVERSION 1, 0, 1, 0", resources)
                # The manifest, whose text windres shows with its quotes doubled.
                self.assertIn("1 24 /* RT_MANIFEST */", resources)
                manifest = resources.split("1 24 /* RT_MANIFEST */", 1)[1].replace('""', '"')
                self.assertIn('<requestedExecutionLevel level="asInvoker" uiAccess="false"/>', manifest)
                self.assertEqual(set(part.split('"')[0] for part in manifest.split('supportedOS Id="')[1:]),
                                 SUPPORTED_OS)
                self.assertNotIn("activeCodePage", manifest, "the console's code page is left alone")

    def test_unzipped_into_a_simulator_folder_it_recolours_one_part_and_quits(self):
        folder = self.unpacked
        subprocess.run([WINE_RUN, DEMO_AIRCRAFT, "make", "."], cwd=folder, check=True)
        fresh = read_files(folder, [name for name in os.listdir(folder) if name.endswith(".AIR")])
        self.assertEqual(len(fresh), 6)
        command = " ".join(shlex.quote(word) for word in (WINE_RUN, self.path("tintbay.exe")))
        t = TmuxTerminal(command, folder)
        self.addCleanup(t.close)
        t.wait_for_main_screen(timeout=20.0)
        t.choose(6, 2, 5, timeout=20.0)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        t.wait_for_main_screen(timeout=20.0)
        self.assertEqual(self.read("ff"), b"e01ae\r\n05\r\nw\r\nq\r\n")
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(timeout=20.0), 0)
        self.assertEqual(sorted(os.listdir(folder)), sorted(list(fresh) + CONTENTS), "no d.exe or ff left")
        assert_one_byte_changed(self, folder, fresh, "SIM2.AIR", 0xAE, 0x05)

    def aircraft_folder(self):
        """A folder of the six demo aircraft files and nothing else."""
        folder = tempfile.mkdtemp(prefix="aircraft-", dir=scratch)
        subprocess.run([WINE_RUN, DEMO_AIRCRAFT, "make", "."], cwd=folder, check=True)
        return folder, read_files(folder, os.listdir(folder))

    def programs_in(self, *steps):
        """The unzipped archive moved to a folder of its own, under `steps` in the scratch folder."""
        programs = os.path.join(scratch, *steps)
        os.makedirs(os.path.dirname(programs), exist_ok=True)
        shutil.move(self.unpacked, programs)
        return programs

    def test_run_from_a_folder_of_aircraft_alone_it_takes_the_patcher_beside_it(self):
        programs = self.programs_in("Program Files", "Tintbay")
        folder, fresh = self.aircraft_folder()
        self.assertEqual(len(fresh), 6)
        command = " ".join(shlex.quote(word) for word in (WINE_RUN, os.path.join(programs, "tintbay.exe")))
        t = TmuxTerminal(command, folder)
        self.addCleanup(t.close)
        t.wait_for_main_screen(timeout=20.0)
        t.choose(6, 2, 5, timeout=20.0)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        t.wait_for_main_screen(timeout=20.0)
        self.assertNotIn("not changed", "\n".join(t.text(row) for row in range(1, 26)), "a failed job's notice")
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(timeout=20.0), 0)
        assert_one_byte_changed(self, folder, fresh, "SIM2.AIR", 0xAE, 0x05)
        self.assertEqual(sorted(os.listdir(folder)), sorted(fresh), "no d.exe or ff left")
        self.assertEqual(sorted(os.listdir(programs)), CONTENTS, "nothing written beside the programs")

    def test_a_patcher_path_of_100_characters_not_all_ascii_serves_the_job(self):
        # 100 characters, many more bytes in UTF-8: the limit counts characters.
        windows_path = lambda *steps: "Z:" + os.path.join(scratch, *steps).replace("/", "\\")
        steps = ["M\u00fcller \u20ac\u20ac\u20ac", "\u00dcbung \u20ac\u20ac"]
        padding = 100 - len(windows_path(*steps, "x", "tintbay.ovl")) + 1
        self.assertGreater(padding, 0, scratch)
        steps.append("\u00e4" * padding)
        patcher = windows_path(*steps, "tintbay.ovl")
        self.assertEqual(len(patcher), 100)
        self.assertGreater(len(('Copy "%s" d.exe >nul' % patcher).encode()), 124)
        programs = self.programs_in(*steps)
        folder, fresh = self.aircraft_folder()
        result = subprocess.run([WINE_RUN, os.path.join(programs, "tintbay.exe"), "--set", "6", "2", "red"],
                                cwd=folder, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        assert_one_byte_changed(self, folder, fresh, "SIM2.AIR", 0xAE, 0x05)
        self.assertEqual(sorted(os.listdir(folder)), sorted(fresh), "no d.exe or ff left")

    def test_a_patcher_whose_path_makes_the_copy_too_long_is_refused_at_start(self):
        # The copy's own words take 18 of the interpreter's 124 characters.
        deep = ["a" * 20] * 5
        programs = self.programs_in(*deep)
        folder, fresh = self.aircraft_folder()
        refused = subprocess.run([WINE_RUN, os.path.join(programs, "tintbay.exe"), "--set", "6", "2", "red"],
                                 cwd=folder, capture_output=True, timeout=60)
        self.assertEqual((refused.returncode, refused.stdout), (1, b""))
        self.assertTrue(refused.stderr.startswith(b"tintbay: Illegal function call ("), refused.stderr)
        self.assertTrue(refused.stderr.endswith(b": command line longer than 124 characters)\r\n"), refused.stderr)
        self.assertEqual(read_files(folder, os.listdir(folder)), fresh, "nothing changed, nothing left")

    def test_the_listing_has_samples_of_the_colours_on_the_console_and_none_in_a_pipe(self):
        folder = self.unpacked
        subprocess.run([WINE_RUN, DEMO_AIRCRAFT, "make", "."], cwd=folder, check=True)
        piped = subprocess.run([WINE_RUN, self.path("tintbay.exe"), "--list", "6"], cwd=folder, capture_output=True,
                               timeout=60)
        self.assertEqual((piped.returncode, piped.stderr), (0, b""))
        lines = piped.stdout.decode("ascii").splitlines()
        self.assertEqual(len(lines), 6, "the aircraft and its five parts, nothing else")
        command = " ".join(shlex.quote(word) for word in (WINE_RUN, self.path("tintbay.exe"), "--list", "6"))
        t = TmuxTerminal(command, folder)
        self.addCleanup(t.close)
        self.assertEqual(t.wait_for_exit(timeout=20.0), 0, "\n".join(t.text(row) for row in range(1, 9)))
        # The demo LearJet's colours: Red, Green, Blue, Orange, Yellow, in the PC's red,
        # green, blue, light red and yellow.
        for row, (line, colour) in enumerate(zip(lines[1:], [4, 2, 1, 12, 14]), start=2):
            label_at = line.index("0x") + 6
            t.wait_for_text(row, line[label_at:])
            cells = t.screen()[row - 1]
            self.assertEqual("".join(cell.glyph for cell in cells).rstrip(),
                             line[:label_at] + "\u2588\u2588 " + line[label_at:])
            self.assertEqual([cell.attribute & 0x0F for cell in cells[label_at:label_at + 2]], [colour] * 2, line)


if __name__ == "__main__":
    unittest.main()
