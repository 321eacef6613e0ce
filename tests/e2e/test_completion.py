"""Bash completion of tintbay's command line: the completion function driven as
bash drives it (COMP_WORDS, COMP_CWORD), with the real program telling the
candidates, and each reply read back by bash as the word it puts on the line."""

import os
import shutil
import subprocess
import unittest

TINTBAY = os.environ["TINTBAY"]
HERE = os.path.dirname(os.path.abspath(__file__))
COMPLETION = os.path.join(HERE, "..", "..", "packaging", "bash-completion", "tintbay")

# Completes the last of the words given, as bash would with the cursor at the end,
# and prints each reply, then the word that bash reads from the line it makes:
# the current word up to its open quote (if any), the reply and the closing quote.
DRIVER = r'''
source "$COMPLETION"
COMP_WORDS=(tintbay "$@")
COMP_CWORD=$#
COMP_LINE="${COMP_WORDS[*]}"
COMP_POINT=${#COMP_LINE}
_tintbay "$TINTBAY" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
current=${COMP_WORDS[COMP_CWORD]}
for reply in "${COMPREPLY[@]}"; do
  line=$reply
  for quote in '"' "'"; do
    if [[ $current == *"$quote"* ]]; then line=${current%%"$quote"*}$quote$reply$quote; fi
  done
  eval "read_back=($line)"
  printf '%s\t%s\t%s\n' "$reply" "${#read_back[@]}" "${read_back[0]}"
done
'''


def complete(*words):
    """(reply, the word bash reads from it) for each reply to completing words[-1]."""
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash"] + list(words),
                            env=dict(os.environ, COMPLETION=COMPLETION, TINTBAY=TINTBAY),
                            capture_output=True, text=True, timeout=20)
    assert result.returncode == 0 and result.stderr == "", result.stderr
    replies = []
    for line in result.stdout.splitlines():
        reply, count, word = line.split("\t")
        assert count == "1", "one word, not %s: %r" % (count, reply)
        replies.append((reply, word))
    return replies


@unittest.skipUnless(shutil.which("bash"), "bash is not installed")
class CompletionTest(unittest.TestCase):
    def test_a_label_with_blanks_and_brackets_is_quoted_as_one_word(self):
        self.assertEqual(complete("--list", "cess"), [
            (r"Cessna\ \ \[FS5.0\ \]", "Cessna  [FS5.0 ]"),
            (r"Cessna\ \ \[FS5.0a\]", "Cessna  [FS5.0a]"),
        ])
        # In an open quote bash puts the reply after the quote and closes it.
        self.assertEqual(complete("--set", '"learjet [fs5.0'), [
            ("LearJet [FS5.0 ]", "LearJet [FS5.0 ]"),
            ("LearJet [FS5.0a]", "LearJet [FS5.0a]"),
        ])
        self.assertEqual(complete("--list", 'Lear"jet [FS5.0a'), [("Jet [FS5.0a]", "LearJet [FS5.0a]")])

    def test_the_parts_of_the_aircraft_chosen_before(self):
        # The aircraft as it was typed: quoted, escaped, by its number.
        for aircraft in ('"LearJet [FS5.0a]"', r"learjet\ \[fs5.0a\]", "6"):
            with self.subTest(aircraft):
                self.assertEqual(complete("--set", aircraft, "wi"), [
                    (r"Wings/Hor.\ stab\'s/Eng.\ mnts", "Wings/Hor. stab's/Eng. mnts"),
                    (r"Wing\ tank\ fins", "Wing tank fins"),
                ])
        # The apostrophe inside single quotes.
        self.assertEqual(complete("--set", "6", "'wings/h"),
                         [("Wings/Hor. stab'\\''s/Eng. mnts", "Wings/Hor. stab's/Eng. mnts")])
        self.assertEqual(complete("--set", "learjet", "wi"), [], "which LearJet is not told")

    def test_colours_by_code_number_and_label(self):
        self.assertEqual([word for _, word in complete("--set", "6", "2", "0")],
                         ["00", "02", "03", "04", "05", "06", "07", "08", "09", "0a", "0b", "0c", "0d", "0e", "0f"])
        self.assertEqual(complete("--set", "6", "2", "0A"), [("0a", "0a")])
        self.assertEqual(complete("--set", "6", "2", "dark"), [(r"Dark\ Aqua", "Dark Aqua")])
        self.assertEqual(complete("--set", "6", "2", "red", ""), [])

    def test_the_options(self):
        self.assertEqual([word for _, word in complete("--")], ["--list", "--set", "--help", "--version"])
        self.assertEqual(complete("--l"), [("--list", "--list")])


if __name__ == "__main__":
    unittest.main()
