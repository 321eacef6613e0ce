"""Samples of the colours in tintbay's --list and --set: on a terminal (a tmux
pane), two cells in each colour's PC colour before its label; in a pipe or with
NO_COLOR set, the plain text and nothing else."""

import os
import shlex
import subprocess
import unittest

from test_cli import TINTBAY, DemoDirectory
from tmux_terminal import TmuxTerminal, parse_capture

ROWS = 50  # the whole listing, 45 lines
COLUMNS = 120  # a line of --set, which names the aircraft and the part too

# What each colour of the menu is shown in: the nearest of the PC's sixteen.
PC_COLOUR = {
    "Black": 0, "Shade Of Gray 1": 8, "Shade Of Gray 2": 7, "White": 15, "Red": 4, "Green": 2, "Blue": 1,
    "Orange": 12, "Yellow": 14, "Brown": 6, "Tan": 6, "Coral/Copper": 12, "Olive": 2, "Dark Aqua": 3,
    "Pink": 13, "Lime": 10,
}
SWATCH = "\u2588\u2588 "
# Where the sixteen colour codes go, so that --list shows every colour once:
# the eight parts of the LearJets, six of the DC-9 [FS5.0a], two of the other DC-9.
CODES = [0x00] + list(range(0x02, 0x11))
PLACES = ([("SIM2.AIR", offset) for offset in range(0xA6, 0xB6, 2)] +
          [("DC9SIMUL.AIR", offset) for offset in (0xA6, 0xA8, 0xAA, 0xAE, 0xB0, 0xB4)] +
          [("DC9SIMU0.AIR", offset) for offset in (0xA6, 0xA8)])


class SwatchesTest(unittest.TestCase):
    def setUp(self):
        self.demo = DemoDirectory()
        self.addCleanup(self.demo.remove)
        for (name, offset), code in zip(PLACES, CODES):
            with open(os.path.join(self.demo.path, name), "r+b") as f:
                f.seek(offset)
                f.write(bytes([code]))

    def on_terminal(self, arguments, lines, env=None):
        """The rows of Cells that tintbay shows in a pane of COLUMNS, once it has
        ended and the pane shows its `lines` lines of output whole."""
        command = " ".join(shlex.quote(word) for word in [TINTBAY] + arguments)
        terminal = TmuxTerminal(command, self.demo.path, width=COLUMNS, height=ROWS, env=env)

        def screen():
            capture = subprocess.run(["tmux", "-L", terminal.socket, "capture-pane", "-p", "-e", "-N", "-t", "e2e"],
                                     check=True, capture_output=True, text=True).stdout
            rows = parse_capture(capture, width=COLUMNS, height=ROWS)
            # tmux may read the output after the program has ended: wait for the
            # last line's end, where a colour's code or "not in the colour menu" stands.
            return "".join(cell.glyph for cell in rows[lines - 1]).rstrip().endswith((")", " menu")) and rows

        try:
            self.assertEqual(terminal.wait_for_exit(), 0)
            return terminal.wait_for(screen, what="%d lines of output" % lines)
        finally:
            terminal.close()

    def in_a_pipe(self, *arguments):
        result = self.demo.tintbay(*arguments)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        return result.stdout.decode().splitlines()

    def assert_swatches(self, row, count):
        """Checks that `row` has `count` samples, each in the colour of the label
        after it, and gives its text without them."""
        text = "".join(cell.glyph for cell in row)
        at = text.find(SWATCH)
        found = 0
        while at >= 0:
            label = next(name for name in sorted(PC_COLOUR, key=len, reverse=True)
                         if text.startswith(name + " (", at + len(SWATCH)))
            for cell in row[at:at + 2]:
                self.assertEqual(cell.attribute & 0x0F, PC_COLOUR[label], "%s in: %s" % (label, text))
            found += 1
            at = text.find(SWATCH, at + len(SWATCH))
        self.assertEqual(found, count, text)
        return text.replace(SWATCH, "").replace("     code ", "  code ").rstrip()

    def test_the_listing_on_a_terminal_has_a_sample_of_each_colour(self):
        plain = self.in_a_pipe("--list")
        screen = self.on_terminal(["--list"], len(plain))
        listed = set()
        for number, line in enumerate(plain):
            parts_line = "  0x" in line and "code " not in line
            self.assertEqual(self.assert_swatches(screen[number], 1 if parts_line else 0), line)
            if parts_line:
                listed.add(line.rsplit(" (", 1)[0].split("  ")[-1])
        self.assertEqual(listed, set(PC_COLOUR), "every colour of the menu was listed")

    def test_set_shows_the_old_and_the_new_colour(self):
        screen = self.on_terminal(["--set", "learjet [fs5.0a]", "racing", "dark aqua"], 1)
        self.assertEqual(self.assert_swatches(screen[0], 2),
                         "LearJet [FS5.0a], part 4 Racing stripe, sim2.air 0xB2: Blue (07) -> Dark Aqua (0e)")

    def test_in_a_pipe_or_with_no_color_the_text_is_plain(self):
        plain = self.in_a_pipe("--list")
        self.assertNotIn("\x1b", "".join(plain))
        self.assertNotIn("\u2588", "".join(plain))
        screen = self.on_terminal(["--list"], len(plain), env={"NO_COLOR": "1"})
        for number, line in enumerate(plain):
            self.assertEqual("".join(cell.glyph for cell in screen[number]).rstrip(), line)
            self.assertTrue(all(cell.attribute == 0x07 for cell in screen[number]), "no colour: " + line)


if __name__ == "__main__":
    unittest.main()
