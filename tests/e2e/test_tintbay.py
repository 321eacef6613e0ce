"""End-to-end tests: the real tintbay in an 80x25 tmux pane, its screens compared
cell by cell, its keys in the encodings of real terminals, and whole jobs on
synthetic aircraft files."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from tmux_terminal import TmuxTerminal

HERE = os.path.dirname(os.path.abspath(__file__))
TINTBAY = os.environ["TINTBAY"]
PATCHER = os.environ["TINTBAY_OVL"]
DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]
LEGEND = {"T": 0x1F, ".": 0x17, "A": 0x3F, "g": 0x0A, "s": 0x70, "r": 0x08}


def load_main_screen():
    lines = [line.rstrip("\n") for line in open(os.path.join(HERE, "main_screen.txt"), encoding="utf-8")
             if not line.startswith("#")]
    glyphs = lines[:25]
    attributes = [[LEGEND[letter] for letter in line] for line in lines[25:50]]
    return glyphs, attributes


MAIN_GLYPHS, MAIN_ATTRIBUTES = load_main_screen()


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


class Session(unittest.TestCase):
    """A scratch simulator directory with the six aircraft files and the patcher."""

    term = "xterm-256color"

    def setUp(self):
        self.directory = tempfile.mkdtemp(prefix="tintbay-e2e-")
        subprocess.run([DEMO_AIRCRAFT, "make", self.directory], check=True)
        shutil.copy(PATCHER, os.path.join(self.directory, "tintbay.ovl"))
        self.fresh = {name: self.read(name) for name in os.listdir(self.directory) if name.endswith(".AIR")}
        self.terminal = None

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
        t = self.terminal
        t.wait_for(lambda: not differences(t.screen(), MAIN_GLYPHS, MAIN_ATTRIBUTES), what="the main screen")

    def wait_for_part_menu(self):
        self.terminal.wait_for_text(13, "Select the part of plane:")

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
        t.wait_for(lambda: not differences(t.screen(), MAIN_GLYPHS, attributes), what="the bar on row 4")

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
    def choose(self, aircraft, part, colour):
        t = self.terminal
        for item, wait in ((aircraft, self.wait_for_part_menu), (part, lambda: t.wait_for_text(2, "Select color:")),
                           (colour, None)):
            t.keys(*(["Down"] * (item - 1) + ["Enter"]))
            if wait:
                wait()

    def test_the_road_of_one_recolouring(self):
        t = self.start()
        self.wait_for_main_screen()
        self.choose(6, 2, 5)  # "LearJet [FS5.0a]", "Wings/Hor. stab's/Eng. mnts", "Red"
        self.wait_for_main_screen()
        changed = {name: self.read(name) for name in self.fresh}
        expected = bytearray(self.fresh["SIM2.AIR"])
        expected[0xAE] = 0x05
        self.assertEqual(changed.pop("SIM2.AIR"), bytes(expected))
        self.assertEqual(changed, {name: data for name, data in self.fresh.items() if name != "SIM2.AIR"})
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


if __name__ == "__main__":
    unittest.main()
