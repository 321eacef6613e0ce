"""End-to-end tests: the real tintbay in an 80x25 tmux pane, its screens compared
cell by cell, its keys in the encodings of real terminals, and whole jobs on
synthetic aircraft files."""

import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tmux_terminal import (MAIN_ATTRIBUTES, MAIN_GLYPHS, TmuxTerminal, as_another_user, assert_one_byte_changed,
                           make_simulator_directory, read_files)

TINTBAY = os.environ["TINTBAY"]
PATCHER = os.environ["TINTBAY_OVL"]
DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]


class Session(unittest.TestCase):
    """A scratch simulator directory with the six aircraft files and the patcher."""

    term = "xterm-256color"

    def setUp(self):
        self.directory = None
        self.terminal = None
        self.make_directory()

    def make_directory(self):
        """A new scratch directory in place of the last one."""
        if self.directory:
            shutil.rmtree(self.directory, ignore_errors=True)
        self.directory = make_simulator_directory("tintbay-e2e-", [DEMO_AIRCRAFT], PATCHER)
        self.fresh = read_files(self.directory, [name for name in os.listdir(self.directory) if name.endswith(".AIR")])

    def tearDown(self):
        if self.terminal:
            self.terminal.close()
        shutil.rmtree(self.directory, ignore_errors=True)

    def read(self, name):
        with open(os.path.join(self.directory, name), "rb") as f:
            return f.read()

    def start(self, command=None, **options):
        if self.terminal:
            self.terminal.close()
        self.terminal = TmuxTerminal(command or TINTBAY, self.directory, term=options.pop("term", self.term),
                                     **options)
        return self.terminal

    def wait_for_main_screen(self):
        self.terminal.wait_for_main_screen()

    def wait_for_part_menu(self):
        self.terminal.wait_for_text(13, "Select the part of plane:")

    def choose(self, aircraft, part, colour):
        self.terminal.choose(aircraft, part, colour)

    def files(self):
        return sorted(os.listdir(self.directory))


class ScreenTest(Session):
    def test_main_screen_cell_by_cell(self):
        t = self.start()
        t.wait_for_text(25, "F10=QUIT")
        self.wait_for_main_screen()
        self.assertEqual(t.cursor(), (11, 1))

    def test_main_screen_on_an_eight_colour_terminal(self):
        self.start(term="linux")
        self.wait_for_main_screen()

    def test_a_bar_move_recolours_the_two_rows(self):
        t = self.start()
        self.wait_for_main_screen()
        t.keys("Down")
        attributes = [row[:] for row in MAIN_ATTRIBUTES]
        attributes[2][2:24] = [0x3F] * 22
        attributes[3][2:24] = [0x0A] * 22
        t.wait_for_screen(MAIN_GLYPHS, attributes, what="the bar on row 4")

    def test_a_terminal_too_small_is_refused(self):
        t = self.start(command="sh -c '%s; echo status $?'" % TINTBAY, width=70, height=20)
        t.wait_for_text(2, "status 1")
        self.assertIn("tintbay: terminal too small (needs 80x25, this one is 70x20)", t.text(1))
        self.assertFalse(os.path.exists(os.path.join(self.directory, "d.exe")), "nothing copied")

    def test_a_resize_below_80x25_shows_a_notice_and_back_redraws_everything(self):
        t = self.start()
        self.wait_for_main_screen()
        t.resize(60, 20)
        t.wait_for_text(1, "Tintbay needs 80x25 (now 60x20).")
        t.resize(80, 25)
        self.wait_for_main_screen()


class KeysTest(Session):
    def assert_start_over(self, press):
        t = self.start()
        self.wait_for_main_screen()
        t.keys("Enter")
        self.wait_for_part_menu()
        press(t)
        self.wait_for_main_screen()

    def assert_quit(self, press):
        t = self.start()
        self.wait_for_main_screen()
        t.keys("Down")
        press(t)
        self.assertEqual(t.wait_for_exit(), 0)
        self.assertEqual(t.text(1).rstrip(), "Thanx for using Tintbay by Ostrowvelde")

    def test_f1_with_any_modifier_starts_over_in_xterm_encodings(self):
        for name in ["F1", "S-F1", "C-F1", "M-F1", "C-M-F1", "C-S-F1"]:
            with self.subTest(name):
                self.assert_start_over(lambda t: t.keys(name))

    def test_f10_with_any_modifier_quits_in_xterm_encodings(self):
        for name in ["F10", "S-F10", "C-F10", "M-F10", "C-M-F10"]:
            with self.subTest(name):
                self.assert_quit(lambda t: t.keys(name))

    def test_other_terminals_encodings(self):
        cases = [("linux", b"\x1b[[A", True), ("linux", b"\x1b[23~", True), ("linux", b"\x1b[25~", True),
                 ("linux", b"\x1b[21~", False), ("linux", b"\x1b[34~", False),
                 ("rxvt-unicode", b"\x1b[11^", True), ("rxvt-unicode", b"\x1b[23~", True),
                 ("rxvt-unicode", b"\x1b\x1b[21~", False), ("xterm-kitty", b"\x1b[P", True),
                 ("xterm-256color", b"\x1b[1;5:1P", True), ("screen", b"\x1b[21;2~", False)]
        for term, data, starts_over in cases:
            with self.subTest(term=term, data=data):
                self.term = term
                if starts_over:
                    self.assert_start_over(lambda t: t.send(data))
                else:
                    self.assert_quit(lambda t: t.send(data))

    def test_unknown_sequences_and_a_lone_escape_do_nothing(self):
        t = self.start()
        self.wait_for_main_screen()
        # Each ends in a "P" or an "H", which would move the bar if it leaked through.
        t.send(b"\x1b[99P\x1b[2;2H\x1b[?1;2P\x1bOE\x1b")
        time.sleep(0.2)  # a person's pause: the lone Escape stands alone once it times out
        t.keys("Enter")
        self.wait_for_part_menu()
        self.assertIn("Top 1/2 engine cowling", t.text(14), "aircraft 1 chosen: the bar never moved")

    def test_keys_typed_while_the_screen_is_drawn_are_read_in_order(self):
        t = self.start()
        t.keys("Down", "Down", "Enter", "Up", "Enter")
        t.wait_for_text(2, "Select color:")
        self.assertIn("Wings/Wing Struts", t.text(14))


class JobTest(Session):
    def test_the_road_of_one_recolouring(self):
        t = self.start()
        self.wait_for_main_screen()
        self.choose(6, 2, 5)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        self.wait_for_main_screen()
        assert_one_byte_changed(self, self.directory, self.fresh, "SIM2.AIR", 0xAE, 0x05)
        self.assertEqual(self.read("ff"), b"e01ae\r\n05\r\nw\r\nq\r\n")
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(), 0)
        self.assertNotIn("d.exe", self.files())
        self.assertNotIn("ff", self.files())

    def test_a_failed_job_shows_why_on_the_next_main_screen(self):
        os.unlink(os.path.join(self.directory, "SIM2.AIR"))
        t = self.start()
        self.wait_for_main_screen()
        self.choose(6, 2, 5)
        t.wait_for_text(14, "sim2.air not changed:")
        self.assertIn("file not found", t.text(15))
        t.keys("F1")
        self.wait_for_main_screen()

    @unittest.skipUnless(os.path.isdir("/proc/self/fd"), "the program's open files are counted in /proc")
    def test_restarts_leave_no_file_open(self):
        t = self.start()
        self.wait_for_main_screen()
        descriptors = lambda: len(os.listdir("/proc/%d/fd" % t.pid()))
        before = descriptors()
        for _ in range(10):
            t.send(b"\x1bOP" * 300)
        self.wait_for_main_screen()
        self.assertEqual(descriptors(), before)

    def test_the_terminal_is_left_as_the_quit_sequence_leaves_the_screen(self):
        script = ("before=$(stty -g); %s; status=$?; after=$(stty -g); "
                  "[ \"$before\" = \"$after\" ] && echo modes restored; echo status $status" % TINTBAY)
        t = self.start(command="sh -c '%s'" % script)
        self.wait_for_main_screen()
        t.keys("F10")
        t.wait_for_text(3, "status 0")
        screen = t.screen()
        self.assertEqual(t.text(1).rstrip(), "Thanx for using Tintbay by Ostrowvelde")
        self.assertTrue(all(cell.attribute == 0x0F for cell in screen[0][:38]), "white on black")
        self.assertEqual(t.text(2).rstrip(), "modes restored", "on the row after the farewell line")
        self.assertTrue(all(t.text(row).strip() == "" for row in range(4, 26)))

    def test_sigterm_cleans_up_like_the_quit_sequence(self):
        t = self.start()
        self.wait_for_main_screen()
        self.choose(1, 1, 1)
        self.wait_for_main_screen()
        self.assertIn("ff", self.files())
        os.kill(t.pid(), signal.SIGTERM)
        self.assertEqual(t.wait_for_exit(), 128 + signal.SIGTERM)
        self.assertNotIn("d.exe", self.files())
        self.assertNotIn("ff", self.files())
        self.assertTrue(all(t.text(row).strip() == "" for row in range(1, 26)))


class TerminalsTest(Session):
    """Terminals other than a healthy xterm-like one: no colours, padding, no cursor
    addressing, an unknown type, a window shrunk under the program, and job control."""

    def reversed_cells(self):
        return [(row + 1, column + 1) for row, cells in enumerate(self.terminal.screen())
                for column, cell in enumerate(cells) if cell.reverse]

    def wait_for_main_glyphs(self):
        t = self.terminal
        t.wait_for(lambda: [t.text(row) for row in range(1, 26)] == MAIN_GLYPHS, what="the main screen's glyphs")

    def test_without_colours_the_bar_alone_is_in_reverse_video(self):
        for term in ["vt220", "vt100", "xterm-mono"]:
            with self.subTest(term):
                t = self.start(term=term)
                self.wait_for_main_glyphs()
                t.wait_for(lambda: self.reversed_cells() == [(3, column) for column in range(3, 25)],
                           what="the bar on item 1 in reverse video, and nothing else")
                t.keys("Down")
                t.wait_for(lambda: self.reversed_cells() == [(4, column) for column in range(3, 25)],
                           what="the bar on item 2")
                t.keys("F10")
                self.assertEqual(t.wait_for_exit(), 0)
                self.assertEqual(t.text(1).rstrip(), "Thanx for using Tintbay by Ostrowvelde")
                self.assertEqual(self.reversed_cells(), [], "the farewell line is plain")

    def test_padding_of_slow_terminals_never_shows(self):
        for term in ["vt100", "vt102"]:
            with self.subTest(term):
                t = self.start(term=term)
                self.wait_for_main_glyphs()
                t.keys("Enter")
                self.wait_for_part_menu()
                self.assertNotIn("$<", "".join(t.text(row) for row in range(1, 26)))

    def test_a_terminal_that_cannot_move_its_cursor_is_refused(self):
        t = self.start(command="sh -c '%s; echo status $?'" % TINTBAY, term="dumb")
        t.wait_for_text(2, "status 1")
        self.assertEqual(t.text(1).rstrip(), "tintbay: terminal cannot move its cursor (TERM=dumb)")
        self.assertEqual(self.files(), sorted(self.fresh) + ["tintbay.ovl"], "nothing copied")

    def test_an_unset_or_unknown_type_is_taken_for_ansi_and_told_after_the_end(self):
        for variables, said in [("TERM=tintbay-unknown",
                                 'unknown terminal type "tintbay-unknown"; assumed an ANSI terminal'),
                                ("-u TERM", "TERM not set; assumed an ANSI terminal")]:
            with self.subTest(variables):
                t = self.start(command="env %s sh -c '%s; echo status $?'" % (variables, TINTBAY))
                self.wait_for_main_screen()
                t.keys("F10")
                t.wait_for_text(3, "status 0")
                self.assertEqual(t.text(1).rstrip(), "Thanx for using Tintbay by Ostrowvelde")
                self.assertEqual(t.text(2).rstrip(), "tintbay: " + said)

    def test_a_type_with_control_bytes_is_told_as_text(self):
        errors = os.path.join(self.directory, "errors.txt")
        t = self.start(command="env TERM=%s %s 2>%s" % (shlex.quote("\x1b]2;INJ\x07"), TINTBAY, errors))
        self.wait_for_main_screen()
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(), 0)
        with open(errors, "rb") as f:
            self.assertEqual(f.read(), b'tintbay: unknown terminal type "\\e]2;INJ\\x07"; assumed an ANSI terminal\n')

    def open_colour_menu(self):
        t = self.terminal
        self.wait_for_main_screen()
        t.keys("Down", "Down", "Down", "Enter")  # "Cessna [FS5.0a]", in SIM4.AIR
        self.wait_for_part_menu()
        t.keys("Enter")
        t.wait_for_text(2, "Select color:")

    @unittest.skipUnless(os.path.exists("/proc/self/io"), "what the program has read is counted in /proc")
    def test_keys_under_the_enlarge_notice_act_on_nothing_unseen(self):
        t = self.start()
        self.open_colour_menu()
        t.resize(70, 20)
        t.wait_for_text(1, "Tintbay needs 80x25 (now 70x20).")
        read = t.bytes_read()
        t.send(b"\x1b[B\r")  # Down, Enter
        t.wait_for(lambda: t.bytes_read() >= read + 4, what="the program to read Down and Enter")
        t.keys("F10")  # still acts under the notice
        self.assertEqual(t.wait_for_exit(), 0)
        self.assertEqual({name: self.read(name) for name in self.fresh}, self.fresh, "no job was run")

    @unittest.skipUnless(os.path.exists("/proc/self/io"), "what the program has read is counted in /proc")
    def test_keys_under_the_enlarge_notice_are_held_until_the_screen_is_back(self):
        t = self.start()
        self.open_colour_menu()
        t.resize(70, 20)
        t.wait_for_text(1, "Tintbay needs 80x25 (now 70x20).")
        read = t.bytes_read()
        t.send(b"\x1b[B")  # Down
        t.wait_for(lambda: t.bytes_read() >= read + 3, what="the program to read Down")
        t.resize(80, 25)
        t.wait_for(lambda: all(cell.attribute == 0x0A for cell in t.screen()[3][40:68]),
                   what="the colour menu back, with the bar moved to item 2")
        self.assertEqual({name: self.read(name) for name in self.fresh}, self.fresh)

    def test_ctrl_z_gives_the_shell_a_sane_terminal_and_fg_takes_it_back(self):
        t = self.start(command="bash --norc --noprofile -i", env={"PS1": "$ ", "HISTFILE": "/dev/null"})
        t.wait_for_text(1, "$")
        t.type_line(TINTBAY)
        self.wait_for_main_screen()

        t.keys("C-z")
        stopped = t.wait_for(lambda: next((row for row in range(1, 26) if "Stopped" in t.text(row)), None),
                             what="the shell's notice of the stop")
        status_line = max(row for row in range(1, 26) if "F10=QUIT" in t.text(row))
        self.assertGreater(stopped, status_line, "the shell's lines come below the picture")
        self.assertTrue(all(cell.attribute == 0x07 for cell in t.screen()[stopped - 1]), "in plain colours")
        self.assertEqual(t.info("wrap_flag"), "1", "autowrap back on")
        self.assertEqual(t.info("cursor_flag"), "1", "the cursor visible")

        t.type_line("fg")
        self.wait_for_main_screen()  # the whole screen again
        t.keys("Down")  # acts at once, unechoed: keys one by one again
        attributes = [row[:] for row in MAIN_ATTRIBUTES]
        attributes[2][2:24] = [0x3F] * 22
        attributes[3][2:24] = [0x0A] * 22
        t.wait_for_screen(MAIN_GLYPHS, attributes, what="the bar on row 4")
        t.keys("F10")
        t.wait_for_text(1, "Thanx for using Tintbay by Ostrowvelde")
        t.wait_for_text(2, "$")


class SafetyTest(Session):
    """Links in the way, a second instance, limits on files and descriptors."""

    def snapshot(self):
        """Every entry of the directory: its kind, content and change time."""
        entries = {}
        for name in os.listdir(self.directory):
            path = os.path.join(self.directory, name)
            status = os.lstat(path)
            entries[name] = (status.st_mode, status.st_mtime_ns, self.read(name) if os.path.isfile(path) else None)
        return entries

    def test_a_link_named_ff_or_d_exe_never_changes_its_target(self):
        outside = tempfile.mkdtemp(prefix="tintbay-e2e-outside-")
        self.addCleanup(shutil.rmtree, outside, True)
        bashrc = os.path.join(outside, ".bashrc")
        beyond = os.path.join(outside, "made-through-a-link")
        cases = [("ff", "symbolic", bashrc), ("ff", "symbolic", "SIM2.AIR"), ("ff", "hard", "SIM2.AIR"),
                 ("ff", "symbolic", beyond), ("d.exe", "symbolic", bashrc), ("d.exe", "hard", "SIM2.AIR"),
                 ("d.exe", "symbolic", beyond)]
        for name, kind, target in cases:
            with self.subTest(name=name, kind=kind, target=target):
                self.make_directory()
                with open(bashrc, "w") as f:
                    f.write("export PATH\n")
                if os.path.lexists(beyond):
                    os.unlink(beyond)
                link = os.path.join(self.directory, name)
                (os.symlink if kind == "symbolic" else os.link)(target if kind == "symbolic" else
                                                                 os.path.join(self.directory, target), link)
                t = self.start()
                self.wait_for_main_screen()
                self.choose(1, 1, 4)  # "Sopwith", "Top 1/2 engine cowling", "White"
                self.wait_for_main_screen()
                t.keys("F10")
                self.assertEqual(t.wait_for_exit(), 0)
                with open(bashrc) as f:
                    self.assertEqual(f.read(), "export PATH\n")
                self.assertEqual(self.read("SIM2.AIR"), self.fresh["SIM2.AIR"])
                self.assertFalse(os.path.lexists(beyond))
                expected = bytearray(self.fresh["SIM4.AIR"])
                expected[0xA8] = 0x04
                self.assertEqual(self.read("SIM4.AIR"), bytes(expected), "the job ran")
                self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "the link is gone")

    def test_a_second_instance_in_the_directory_refuses_and_changes_nothing(self):
        first = self.start()
        self.wait_for_main_screen()
        before = self.snapshot()
        second = TmuxTerminal("sh -c '%s; echo status $?'" % TINTBAY, self.directory)
        self.addCleanup(second.close)
        second.wait_for_text(2, "status 1")
        self.assertEqual(second.text(1).rstrip(), "tintbay: another tintbay is running in this directory")
        self.assertEqual(self.snapshot(), before)
        change = subprocess.run([TINTBAY, "--set", "1", "1", "white"], cwd=self.directory, capture_output=True,
                                timeout=20)
        self.assertEqual((change.returncode, change.stdout, change.stderr),
                         (1, b"", b"tintbay: another tintbay is running in this directory\n"))
        self.assertEqual(self.snapshot(), before)

        self.choose(1, 1, 4)
        self.wait_for_main_screen()
        self.assertEqual(self.read("SIM4.AIR")[0xA8], 0x04, "the first goes on working")
        first.keys("F10")
        self.assertEqual(first.wait_for_exit(), 0)
        self.start()  # the directory is free again
        self.wait_for_main_screen()

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1", "the sanitizers need a stack of their own")
    def test_a_stack_too_small_for_the_menus_is_told_before_anything_is_done(self):
        t = self.start(command="sh -c 'ulimit -s 112; exec %s'" % TINTBAY)
        self.assertEqual(t.wait_for_exit(), 1)
        self.assertRegex(report_of(t), r"^tintbay: Out of memory \(stack: limit 112 KiB, \d+ KiB needed\)$")
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "no d.exe")

    def test_a_file_size_limit_fails_the_copy_and_the_job_says_why(self):
        # Blocks of 512 bytes for half the patcher: the script goes through, the copy not.
        blocks = os.path.getsize(PATCHER) // 1024
        t = self.start(command="sh -c 'ulimit -f %d; exec %s'" % (blocks, TINTBAY))
        self.wait_for_main_screen()
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]), "nothing partial")
        self.choose(1, 1, 4)
        t.wait_for_text(14, "sim4.air not changed:")
        self.assertIn("no room for d.exe", t.text(15))
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(), 0)
        self.assertEqual(self.read("SIM4.AIR"), self.fresh["SIM4.AIR"])

    @unittest.skipIf(os.environ.get("TINTBAY_SANITIZED") == "1",
                     "the sanitizers check types through descriptors of their own")
    def test_few_descriptors_end_in_the_failure_words_or_a_working_program(self):
        for limit in range(4, 12):
            with self.subTest(limit=limit):
                t = self.start(command="sh -c 'ulimit -n %d; %s; echo status $?'" % (limit, TINTBAY))
                ended = lambda: "status" in t.text(2)
                t.wait_for(lambda: ended() or "F10=QUIT" in t.text(25), what="an end or the menu")
                if not ended():
                    self.choose(1, 1, 4)
                    t.wait_for(lambda: ended() or ("F10=QUIT" in t.text(25) and "Select color:" not in t.text(2)),
                               what="an end or the main screen again")
                if not ended():
                    t.keys("F10")
                    t.wait_for(ended, what="the end")
                    self.assertEqual(t.text(1).rstrip(), "Thanx for using Tintbay by Ostrowvelde")
                    self.assertEqual(t.text(2).rstrip(), "status 0")
                else:
                    self.assertRegex(t.text(1).rstrip(), r"^tintbay: (Too many files|Illegal function call) \(")
                    self.assertEqual(t.text(2).rstrip(), "status 1")
                self.assertFalse({"d.exe", "ff"} & set(self.files()))

    def test_an_ff_that_cannot_be_written_ends_the_program_and_is_left_as_it_is(self):
        def read_only(path):
            with open(path, "wb") as f:
                f.write(b"precious\r\n")
            os.chmod(path, 0o444)
        for arrange, reason in ((os.mkdir, "Is a directory"), (read_only, "Permission denied")):
            with self.subTest(reason):
                self.make_directory()
                ff = os.path.join(self.directory, "ff")
                arrange(ff)
                before = os.lstat(ff)
                t = self.start()
                self.wait_for_main_screen()
                self.assertIn("d.exe", self.files())
                self.choose(1, 1, 4)
                self.assertEqual(t.wait_for_exit(), 1)
                self.assertEqual(report_of(t), "tintbay: Path/File access error (ff: %s)" % reason)
                self.assertEqual(self.files(), sorted(list(self.fresh) + ["ff", "tintbay.ovl"]), "d.exe gone")
                after = os.lstat(ff)
                self.assertEqual((after.st_ino, after.st_mode), (before.st_ino, before.st_mode))
                if not os.path.isdir(ff):
                    self.assertEqual(self.read("ff"), b"precious\r\n")
                self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)


def report_of(terminal):
    """The error report that the program left on the terminal: its one line that
    begins with "tintbay: "."""
    lines = [terminal.text(row).rstrip() for row in range(1, 26)]
    reports = [line for line in lines if line.startswith("tintbay: ")]
    return reports[0] if len(reports) == 1 else "\n".join(lines)


def mount_fat(test, megabytes=32):
    """A FAT16 file system of its own, mounted with fusefat (or the kernel's vfat
    driver where fusefat is missing): its mount point, unmounted when the test
    ends. Skips the test, saying why, where the machine offers neither."""
    mkfs = shutil.which("mkfs.fat") or shutil.which("mkfs.fat", path="/usr/sbin:/sbin")
    if not mkfs:
        test.skipTest("no FAT file system here: mkfs.fat (dosfstools) is not installed")
    scratch = tempfile.mkdtemp(prefix="tintbay-fat-")
    test.addCleanup(shutil.rmtree, scratch, True)
    image = os.path.join(scratch, "fat16.img")
    mount = os.path.join(scratch, "mnt")
    os.mkdir(mount)
    with open(image, "wb") as f:
        f.truncate(megabytes << 20)
    subprocess.run([mkfs, "-F", "16", image], check=True, capture_output=True)
    tried = []
    fusefat = shutil.which("fusefat")
    if fusefat and os.path.exists("/dev/fuse"):
        result = subprocess.run([fusefat, "-o", "rw+", image, mount], capture_output=True, text=True)
        if result.returncode == 0:
            test.addCleanup(subprocess.run, ["fusermount", "-u", "-z", mount], capture_output=True)
            return mount
        tried.append("fusefat: " + (result.stderr.strip().splitlines() or ["failed"])[-1])
    else:
        tried.append("fusefat is not installed" if not fusefat else "there is no /dev/fuse")
    with open("/proc/filesystems") as filesystems:
        has_vfat = "vfat" in filesystems.read().split()
    if os.geteuid() == 0 and has_vfat:
        result = subprocess.run(["mount", "-o", "loop", "-t", "vfat", image, mount], capture_output=True, text=True)
        if result.returncode == 0:
            test.addCleanup(subprocess.run, ["umount", "-l", mount], capture_output=True)
            return mount
        tried.append("mount -t vfat: " + result.stderr.strip())
    else:
        tried.append("not root to mount with vfat" if has_vfat else "no vfat driver in this kernel")
    test.skipTest("no FAT file system here: " + "; ".join(tried))


def mount_small_disk(test, size):
    """A tmpfs of `size` bytes of its own, which fills up as a disk does (fusefat
    says "Operation not permitted" where a full FAT disk says "No space left"): its
    mount point, unmounted when the test ends. Skips the test where it cannot be
    mounted."""
    scratch = tempfile.mkdtemp(prefix="tintbay-disk-")
    test.addCleanup(shutil.rmtree, scratch, True)
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=0755" % size, "tintbay-e2e", scratch],
                            capture_output=True, text=True)
    if result.returncode != 0:
        test.skipTest("no small disk to fill here: mount -t tmpfs: " + (result.stderr.strip() or "failed"))
    test.addCleanup(subprocess.run, ["umount", "-l", scratch], capture_output=True)
    return scratch


class FatTest(Session):
    """A whole job on FAT media, where many keep the simulator: FAT keeps no Unix
    modes or owners. Skipped, with the reason, where the machine cannot mount one."""

    def test_one_full_job_on_fat(self):
        fat = mount_fat(self)
        subprocess.run([DEMO_AIRCRAFT, "make", fat], check=True)
        shutil.copyfile(PATCHER, os.path.join(fat, "tintbay.ovl"))  # FAT keeps no modes to copy
        fresh = read_files(fat, [name for name in os.listdir(fat) if name.endswith(".AIR")])
        t = TmuxTerminal(TINTBAY, fat)
        self.addCleanup(t.close)
        t.wait_for_main_screen()
        t.choose(6, 2, 5)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        t.wait_for_main_screen()
        assert_one_byte_changed(self, fat, fresh, "SIM2.AIR", 0xAE, 0x05)
        t.keys("F10")
        self.assertEqual(t.wait_for_exit(), 0)
        self.assertEqual(sorted(os.listdir(fat)), sorted(list(fresh) + ["tintbay.ovl"]))
        # The patcher's whole copy there too: a change over two sectors.
        result = subprocess.run([PATCHER, "SIM3.AIR"], cwd=fat, input=b"e 100 41\ne 300 42\nw\nq\n",
                                capture_output=True, timeout=20)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        expected = bytearray(fresh["SIM3.AIR"])
        expected[0x000] = 0x41
        expected[0x200] = 0x42
        self.assertEqual(read_files(fat, ["SIM3.AIR"])["SIM3.AIR"], bytes(expected))
        self.assertEqual(sorted(os.listdir(fat)), sorted(list(fresh) + ["tintbay.ovl"]), "no copy left")

class FileSystemsTest(Session):
    """What only a real file system shows: a disk that fills up during a run, a
    folder the user cannot write."""

    def test_a_disk_that_fills_up_ends_the_program_with_disk_full(self):
        disk = mount_small_disk(self, 3 * os.path.getsize(PATCHER) + (1 << 20))
        subprocess.run([DEMO_AIRCRAFT, "make", disk], check=True)
        shutil.copy(PATCHER, os.path.join(disk, "tintbay.ovl"))
        fresh = read_files(disk, [name for name in os.listdir(disk) if name.endswith(".AIR")])
        t = TmuxTerminal(TINTBAY, disk)
        self.addCleanup(t.close)
        t.wait_for_main_screen()
        # Unbuffered: a buffer's worth the disk did not take would fail again at the close.
        with open(os.path.join(disk, "filler"), "wb", buffering=0) as filler:
            try:
                while True:
                    filler.write(bytes(1 << 16))
            except OSError:
                pass
        t.choose(1, 1, 4)  # "Sopwith", "Top 1/2 engine cowling", "White"
        self.assertEqual(t.wait_for_exit(), 1)
        self.assertEqual(report_of(t), "tintbay: Disk full (ff: No space left on device)")
        self.assertEqual(read_files(disk, list(fresh)), fresh)
        self.assertEqual(sorted(os.listdir(disk)), sorted(list(fresh) + ["filler", "tintbay.ovl"]), "d.exe gone")

    def test_a_folder_the_user_cannot_write_ends_the_program_at_the_first_job(self):
        command = as_another_user(self, TINTBAY)
        os.chmod(self.directory, 0o555)
        try:
            t = self.start(command=command)
            self.wait_for_main_screen()
            self.choose(6, 2, 5)
            self.assertEqual(t.wait_for_exit(), 1)
            self.assertEqual(report_of(t), "tintbay: Path/File access error (ff: Permission denied)")
        finally:
            os.chmod(self.directory, 0o755)
        self.assertEqual(self.files(), sorted(list(self.fresh) + ["tintbay.ovl"]))
        self.assertEqual(read_files(self.directory, list(self.fresh)), self.fresh)


if __name__ == "__main__":
    unittest.main()
