"""End-to-end tests of the Windows programs: tintbay.exe under wine in an 80x25
tmux pane, whose console wine draws into the pane and feeds with the pane's keys.
The screens are read back cell by cell, as for the POSIX build, and compared with
the same expected main screen and, menu for menu, with the POSIX program itself."""

import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tmux_terminal import TmuxTerminal, assert_one_byte_changed, make_simulator_directory, read_files

TINTBAY = os.environ["TINTBAY"]
PATCHER = os.environ["TINTBAY_OVL"]
DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]
WAITING_PATCHER = os.environ["WAITING_PATCHER"]
WINE_RUN = os.environ["WINE_RUN"]
# The POSIX program of the same sources, when it has been built too.
POSIX_TINTBAY = os.environ.get("POSIX_TINTBAY", "")
FAREWELL = "Thanx for using Tintbay by Ostrowvelde"


def wine_command(*words):
    return " ".join(shlex.quote(word) for word in (WINE_RUN,) + words)


class WindowsSession(unittest.TestCase):
    """A scratch simulator folder with the six aircraft files and the patcher."""

    def setUp(self):
        self.directory = make_simulator_directory("tintbay-e2e-windows-", [WINE_RUN, DEMO_AIRCRAFT], PATCHER)
        self.fresh = read_files(self.directory, [name for name in os.listdir(self.directory) if name.endswith(".AIR")])
        self.terminals = []

    def tearDown(self):
        for terminal in self.terminals:
            terminal.close()
        shutil.rmtree(self.directory, ignore_errors=True)

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def files(self):
        return sorted(os.listdir(self.directory))

    def start(self, command=None, directory=None, **options):
        # Under wine a key or a screen can take seconds on a loaded machine, when the
        # suites share one wine server: the waits allow for it.
        options.setdefault("timeout", 30.0)
        terminal = TmuxTerminal(command or wine_command(TINTBAY), directory or self.directory, **options)
        self.terminals.append(terminal)
        return terminal

    def wait_for_main_screen(self, t, timeout=20.0):
        t.wait_for_main_screen(timeout)


class ScreenTest(WindowsSession):
    def test_main_screen_cell_by_cell(self):
        t = self.start()
        self.wait_for_main_screen(t)
        self.assertEqual(t.cursor(), (11, 1))

    @unittest.skipUnless(POSIX_TINTBAY, "the POSIX program is not built (POSIX_TINTBAY)")
    def test_every_menu_is_cell_for_cell_the_posix_programs(self):
        posix_directory = make_simulator_directory("tintbay-e2e-posix-", [WINE_RUN, DEMO_AIRCRAFT])
        self.addCleanup(shutil.rmtree, posix_directory, True)
        windows = self.start()
        posix = self.start(command=shlex.quote(POSIX_TINTBAY), directory=posix_directory)
        # Each step's keys, and the cell whose bar colour shows that the POSIX
        # program has drawn the whole screen: the bar is painted last.
        steps = [((), (3, 3, 0x0A)), (["Down"] * 5 + ["Enter"], (14, 3, 0x09)),
                 (["Down", "Enter"], (3, 41, 0x0A)), (["Down"] * 4, (7, 41, 0x0A))]
        for keys, (row, column, attribute) in steps:
            for t in (windows, posix):
                if keys:
                    t.keys(*keys)
            expected = posix.wait_for(
                lambda: (lambda screen: screen[row - 1][column - 1].attribute == attribute and screen)(posix.screen()),
                20.0, "the POSIX program's screen after %s" % (keys,))
            glyphs = ["".join(cell.glyph for cell in line) for line in expected]
            attributes = [[cell.attribute for cell in line] for line in expected]
            windows.wait_for_screen(glyphs, attributes, 20.0, "the screen after %s" % (keys,))
            self.assertEqual(windows.cursor(), posix.cursor())

    def test_a_console_too_small_is_refused(self):
        # Under wine in a terminal no other program shares the console, as after a
        # double-click: the refusal waits for a key.
        t = self.start(command="sh -c '%s; echo status $?'" % wine_command(TINTBAY), width=70, height=20)
        t.wait_for_text(2, "Press any key to close this window.", timeout=20.0)
        self.assertIn("tintbay: console too small (needs 80x25, this one is 70x20)", t.text(1))
        t.keys("Enter")
        t.wait_for_text(3, "status 1", timeout=20.0)
        self.assertNotIn("d.exe", self.files(), "nothing copied")


class KeysTest(WindowsSession):
    def test_f1_with_any_modifier_starts_over(self):
        t = self.start()
        self.wait_for_main_screen(t)
        for name in ["F1", "S-F1", "C-F1", "M-F1"]:
            with self.subTest(name):
                t.keys("Enter")
                t.wait_for_text(13, "Select the part of plane:")
                t.keys(name)
                self.wait_for_main_screen(t)

    def test_f10_with_any_modifier_quits(self):
        for name in ["F10", "S-F10", "C-F10", "M-F10"]:
            with self.subTest(name):
                t = self.start()
                self.wait_for_main_screen(t)
                t.keys("Down", name)
                self.assertEqual(t.wait_for_exit(timeout=20.0), 0)
                self.assertEqual(t.text(1).rstrip(), FAREWELL)
                self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]))

    def test_p_and_h_typed_move_the_bar(self):
        t = self.start()
        self.wait_for_main_screen(t)
        t.keys("P", "P", "H", "Enter")
        t.wait_for_text(13, "Select the part of plane:")
        self.assertIn("Wing/Fus. Top/Stab's", t.text(14), "Sailplane, the second aircraft")

    def test_idle_uses_no_cpu(self):
        t = self.start()
        self.wait_for_main_screen(t)
        pid = t.pid()

        def ticks():
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])  # user and system time

        before = ticks()
        time.sleep(3)
        self.assertEqual(ticks() - before, 0, "CPU ticks while the menu waits 3 s")


class JobTest(WindowsSession):
    def test_the_road_of_one_recolouring_through_cmd(self):
        t = self.start()
        self.wait_for_main_screen(t)
        t.choose(6, 2, 5)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        self.wait_for_main_screen(t)
        assert_one_byte_changed(self, self.directory, self.fresh, "SIM2.AIR", 0xAE, 0x05)
        self.assertEqual(self.read("ff"), b"e01ae\r\n05\r\nw\r\nq\r\n")
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(timeout=20.0), 0)
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "d.exe and ff gone")

    def test_set_recolours_one_part_through_cmd_without_a_console(self):
        result = subprocess.run([WINE_RUN, TINTBAY, "--set", "learjet [fs5.0a]", "2", "red"], cwd=self.directory,
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(b"sim2.air 0xAE:", result.stdout)
        self.assertIn(b"-> Red (05)", result.stdout)
        assert_one_byte_changed(self, self.directory, self.fresh, "SIM2.AIR", 0xAE, 0x05)
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "d.exe and ff gone")

    def test_apply_gives_back_what_list_printed_from_a_file_and_from_a_pipe(self):
        def run(*arguments, stdin=None):
            return subprocess.run([WINE_RUN, TINTBAY] + list(arguments), cwd=self.directory, input=stdin,
                                  stdin=None if stdin is not None else subprocess.DEVNULL, capture_output=True,
                                  timeout=60)

        listing = run("--list")
        self.assertEqual((listing.returncode, listing.stderr), (0, b""))
        self.assertEqual(listing.stdout.count(b"\n"), listing.stdout.count(b"\r\n"), "the lines of Windows")
        with open(os.path.join(self.directory, "before.txt"), "wb") as f:
            f.write(listing.stdout)
        for source, stdin in (("before.txt", None), ("-", listing.stdout)):
            with self.subTest(source=source):
                for change in (["6", "2", "red"], ["8", "6", "white"]):
                    self.assertEqual(run("--set", *change).returncode, 0)
                result = run("--apply", source, stdin=stdin)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout.splitlines()[-1], b"3 of 30 parts changed, in 2 files")
                self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)
                self.assertEqual(self.files(), sorted(list(self.fresh) + ["before.txt", "tintbay.ovl"]),
                                 "d.exe and ff gone")

    def test_a_patcher_killed_mid_job_is_no_success(self):
        """Under wine a killed program ends with status 0 as if it had succeeded: the
        byte itself tells that the job did not."""
        shutil.copy(WAITING_PATCHER, os.path.join(self.directory, "tintbay.ovl"))
        tintbay = subprocess.Popen([WINE_RUN, TINTBAY, "--set", "8", "6", "white"], cwd=self.directory,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 30
            patcher = None
            while patcher is None and time.monotonic() < deadline:
                patcher = self.process_of("d.exe ")
                time.sleep(0.01)
            self.assertIsNotNone(patcher, "the patcher never ran")
            os.kill(patcher, signal.SIGKILL)
            out, errors = tintbay.communicate(timeout=30)
        finally:
            if tintbay.poll() is None:
                tintbay.kill()
                tintbay.wait()
        self.assertEqual((tintbay.returncode, out), (1, b""), errors)
        self.assertEqual(errors.rstrip(b"\r\n"), b"tintbay: dc9simul.air not changed: the byte was not written")
        self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "d.exe and ff gone")

    def test_a_read_only_ff_is_refused_and_left_as_it_is(self):
        ff = os.path.join(self.directory, "ff")
        with open(ff, "wb") as f:
            f.write(b"precious\r\n")
        os.chmod(ff, 0o444)  # the read-only attribute, as wine shows it
        result = subprocess.run([WINE_RUN, TINTBAY, "--set", "6", "2", "red"], cwd=self.directory,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual((result.returncode, result.stdout), (1, b""), result.stderr)
        self.assertEqual(result.stderr.rstrip(b"\r\n"), b"tintbay: sim2.air not changed: ff is read-only")
        self.assertEqual(self.read("ff"), b"precious\r\n")
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["ff", "tintbay.ovl"]), "d.exe gone, ff stays")
        self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)

    def test_in_the_menus_an_ff_that_cannot_be_written_ends_the_program_and_is_left_as_it_is(self):
        def read_only(path):
            with open(path, "wb") as f:
                f.write(b"precious\r\n")
            os.chmod(path, 0o444)  # the read-only attribute, as wine shows it
        ff = os.path.join(self.directory, "ff")

        def remove_ff():
            if os.path.isdir(ff):
                shutil.rmtree(ff)
            elif os.path.lexists(ff):
                os.chmod(ff, 0o644)
                os.unlink(ff)
        for arrange in (read_only, os.mkdir):
            with self.subTest(arrange.__name__):
                # Each case starts from a folder without ff, whatever the case before left.
                remove_ff()
                arrange(ff)
                t = self.start(command="sh -c '%s; echo status $?'" % wine_command(TINTBAY))
                self.wait_for_main_screen(t)
                self.assertIn("d.exe", self.files())
                t.choose(6, 2, 5)
                # On a console of its own the report stays until a key is pressed.
                t.wait_for_text(2, "Press any key to close this window.", timeout=20.0)
                self.assertTrue(t.text(1).startswith("tintbay: Path/File access error (ff: "), t.text(1))
                t.keys("x")
                t.wait_for_text(3, "status 1", timeout=20.0)
                self.assertEqual(self.files(), sorted(list(self.fresh) + ["ff", "tintbay.ovl"]), "d.exe gone, ff stays")
                self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)
                if os.path.isdir(ff):
                    self.assertEqual(os.listdir(ff), [])
                else:
                    self.assertEqual(self.read("ff"), b"precious\r\n")

    def process_of(self, command_line):
        """The process working in the folder whose command line begins with `command_line`."""
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    line = f.read().replace(b"\0", b" ").decode(errors="replace")
                if line.startswith(command_line) and \
                        os.readlink("/proc/%s/cwd" % entry) == os.path.realpath(self.directory):
                    return int(entry)
            except OSError:
                continue
        return None

    def test_a_failed_job_shows_why_on_the_next_main_screen(self):
        os.unlink(os.path.join(self.directory, "SIM2.AIR"))
        t = self.start()
        self.wait_for_main_screen(t)
        t.choose(6, 2, 5)
        t.wait_for_text(14, "sim2.air not changed:", timeout=20.0)
        self.assertIn("file not found", t.text(15))

    def test_a_failed_start_up_copy_is_named_in_the_notice(self):
        os.unlink(os.path.join(self.directory, "tintbay.ovl"))
        # A tintbay.exe with no patcher beside it either, as the build has one.
        alone = tempfile.mkdtemp(prefix="tintbay-e2e-program-")
        self.addCleanup(shutil.rmtree, alone, True)
        shutil.copy(TINTBAY, alone)
        t = self.start(command=wine_command(os.path.join(alone, os.path.basename(TINTBAY))))
        self.wait_for_main_screen(t)
        t.choose(6, 2, 5)
        # Both places looked in, in both lines of the notice.
        t.wait_for_text(14, "tintbay.ovl not found here", timeout=20.0)
        self.assertIn("or beside tintbay.exe", t.text(15))
        self.assertEqual(self.read("SIM2.AIR"), self.fresh["SIM2.AIR"])

    def test_keys_typed_while_the_interpreter_runs_reach_the_next_menu(self):
        shutil.copy(WAITING_PATCHER, os.path.join(self.directory, "tintbay.ovl"))
        t = self.start()
        self.wait_for_main_screen(t)
        t.choose(1, 1, 1)
        # The script is in place just before the job's command line starts.
        t.wait_for(lambda: "ff" in self.files(), what="the patch script")
        t.keys("F10", "Down", "Down", "Enter")
        # F10 read as an ordinary key and passed over, then aircraft 3 chosen.
        t.wait_for_text(14, "Wings/Wing Struts", timeout=20.0)
        self.assertIsNone(t.exit_status())

    def test_the_console_is_left_with_the_farewell_line(self):
        t = self.start(command="sh -c '%s; echo status $?'" % wine_command(TINTBAY))
        self.wait_for_main_screen(t)
        t.keys("F10")
        t.wait_for_text(2, "status 0", timeout=20.0)
        screen = t.screen()
        self.assertEqual(t.text(1).rstrip(), FAREWELL)
        self.assertTrue(all(cell.attribute == 0x0F for cell in screen[0][:len(FAREWELL)]), "white on black")
        self.assertTrue(all(t.text(row).strip() == "" for row in range(3, 26)))

    def test_ctrl_c_cleans_up_like_the_quit_sequence(self):
        t = self.start()
        self.wait_for_main_screen(t)
        t.choose(1, 1, 1)
        self.wait_for_main_screen(t)
        self.assertIn("ff", self.files())
        t.keys("C-c")
        self.assertEqual(t.wait_for_exit(timeout=20.0), 128 + 2)
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]))

    def test_a_second_tintbay_in_the_folder_refuses(self):
        first = self.start()
        self.wait_for_main_screen(first)
        # On a console of its own, as after a double-click, the refusal stays
        # until a key is pressed.
        second = self.start(command="sh -c '%s; echo status $?'" % wine_command(TINTBAY))
        second.wait_for_text(2, "Press any key to close this window.", timeout=20.0)
        self.assertIn("tintbay: another tintbay is running in this folder", second.text(1))
        time.sleep(1)
        self.assertIsNone(second.exit_status(), "it waits")
        second.keys("x")
        second.wait_for_text(3, "status 1", timeout=20.0)
        # Started from cmd.exe, which shares its console, it ends at once.
        program = "Z:" + TINTBAY.replace("/", "\\")
        third = self.start(command="sh -c %s" % shlex.quote(wine_command("cmd", "/c", program) + "; echo status $?"))
        third.wait_for_text(2, "status 1", timeout=20.0)
        self.assertIn("tintbay: another tintbay is running in this folder", third.text(1))
        self.assertNotIn("Press any key", "\n".join(third.text(row) for row in range(1, 26)))
        first.keys("Enter")
        first.wait_for_text(13, "Select the part of plane:")


class OptionsTest(WindowsSession):
    def run_tintbay(self, *arguments):
        return subprocess.run([WINE_RUN, TINTBAY] + list(arguments), cwd=self.directory, capture_output=True,
                              timeout=60)

    def test_help_for_every_spelling_in_the_words_of_windows_and_its_line_ends(self):
        texts = {}
        for option in ("/?", "-?", "-h", "--help"):
            result = self.run_tintbay(option)
            self.assertEqual((result.returncode, result.stderr), (0, b""), option)
            texts[option] = result.stdout
        self.assertEqual(len(set(texts.values())), 1, "one text for every spelling")
        text = texts["/?"]
        self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), "every line ends in CR LF")
        self.assertEqual(text.count(b"\r"), text.count(b"\r\n"))
        lines = text.decode("ascii").split("\r\n")
        self.assertEqual(lines[0], "Usage: tintbay")
        for line in ("       tintbay -h | --help | -? | /? | -V | --version",
                     "  -h, --help, -?, /?  show this text",
                     "patcher tintbay.ovl beside them or the one beside tintbay.exe.",
                     "ends (F10, the end of --set or --apply, Ctrl+C, closing the window).",
                     "line in a livery, 130 when Ctrl+C or Ctrl+Break ended it.",
                     "Run it in the simulator's folder, where the aircraft files are, with its",
                     "Without options it shows its menus, and needs a console of at least 80x25.",
                     "Files: tintbay copies tintbay.ovl to d.exe in the current folder at start,"):
            self.assertIn(line, lines)
        for word in ("signal", "terminal", "directory"):
            self.assertNotIn(word, text.decode("ascii"))
        self.assertEqual(lines[-3:], ["", "See README.txt, which comes with tintbay.exe.", ""])
        self.assertEqual([line for line in lines if len(line) >= 80], [], "every line fits the console")

    def test_a_name_not_in_ascii_is_read_whole_and_shown_whole(self):
        """The arguments come in UTF-16, whatever the code page: in a pipe the name
        is echoed in UTF-8, on the console (code page 437) as its own glyphs."""
        refusal = 'tintbay: no aircraft "M\u00fcller\u20ac"; the choices are:'
        result = self.run_tintbay("--set", "M\u00fcller\u20ac", "1", "red")
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr.decode("utf-8").split("\r\n")[0], refusal)
        t = self.start(command="sh -c %s" % shlex.quote(
            wine_command("cmd", "/c", "Z:" + TINTBAY.replace("/", "\\"), "--set", "M\u00fcller\u20ac", "1", "red")
            + "; echo status $?"))
        t.wait_for_text(10, "status 2", timeout=20.0)
        self.assertEqual(t.text(1).rstrip(), refusal)

    def test_a_wrong_command_line_names_the_help_of_windows_and_ends_in_cr_lf(self):
        result = self.run_tintbay("/h")
        self.assertEqual((result.returncode, result.stdout), (2, b""))
        self.assertEqual(result.stderr, b"tintbay: unknown argument (/h; try tintbay /?)\r\n")


if __name__ == "__main__":
    unittest.main()
