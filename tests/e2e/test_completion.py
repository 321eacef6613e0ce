"""Completion of tintbay's command line in bash, zsh and fish, with the real
program telling the candidates. Bash's completion function is driven as bash
drives it (COMP_WORDS split at colons as bash splits them, COMP_CWORD), and each
reply is read back by bash as the word it puts on the line; bash, zsh and fish
themselves complete in a terminal, and fish tells its candidates (complete -C)."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from tmux_terminal import TmuxTerminal

TINTBAY = os.environ["TINTBAY"]
HERE = os.path.dirname(os.path.abspath(__file__))
PACKAGING = os.path.join(HERE, "..", "..", "packaging")
# Each shell's completion file in the sources, where the package takes them from.
SOURCES = {"bash": os.path.join(PACKAGING, "bash-completion", "tintbay"),
           "zsh": os.path.join(PACKAGING, "zsh", "_tintbay"),
           "fish": os.path.join(PACKAGING, "fish", "tintbay.fish")}

# Completes the last of the words given, as bash would with the cursor at the end
# of COMP_LINE, and prints each reply, then the word that bash reads from the line
# it makes: what readline keeps of the current word (up to its last colon outside
# quotes, or up to an open quote), the reply and the closing quote.
DRIVER = r'''
source "$COMPLETION"
COMP_WORDS=(tintbay "$@")
COMP_CWORD=$#
COMP_POINT=${#COMP_LINE}
_tintbay "$TINTBAY" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
current=${COMP_WORDS[COMP_CWORD]}
[[ $current == : ]] && current=""
kept=${RAW_CURRENT:0:${#RAW_CURRENT}-${#current}}
for reply in "${COMPREPLY[@]}"; do
  line=$reply
  for quote in '"' "'"; do
    if [[ $current == *"$quote"* ]]; then line=${current%%"$quote"*}$quote$reply$quote; fi
  done
  eval "read_back=($kept$line)"
  printf '%s\t%s\t%s\n' "$reply" "${#read_back[@]}" "${read_back[0]}"
done
'''


def colon_pieces(word):
    """`word` as bash splits it into COMP_WORDS: at each colon outside quotes, the
    colon a word of its own ("6:Lear" is "6", ":", "Lear")."""
    pieces, current, quote, at = [], "", None, 0
    while at < len(word):
        c = word[at]
        if quote:
            quote = None if c == quote else quote
        elif c == "\\":
            current += word[at]
            at += 1
            c = word[at:at + 1]
        elif c in "\"'":
            quote = c
        elif c == ":":
            pieces += [current, ":"] if current else [":"]
            current = ""
            at += 1
            continue
        current += c
        at += 1
    return pieces + [current] if current or not pieces else pieces


def complete(*words, completion=SOURCES["bash"], program=TINTBAY):
    """(reply, the word bash reads from it) for each reply to completing words[-1]."""
    pieces = [piece for word in words for piece in colon_pieces(word)]
    environment = dict(os.environ, COMPLETION=completion, TINTBAY=program, RAW_CURRENT=words[-1],
                       COMP_LINE=" ".join(("tintbay",) + words))
    result = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash"] + pieces,
                            env=environment, capture_output=True, text=True, timeout=20)
    assert result.returncode == 0 and result.stderr == "", result.stderr
    replies = []
    for line in result.stdout.splitlines():
        reply, count, word = line.split("\t")
        assert count == "1", "one word, not %s: %r" % (count, reply)
        replies.append((reply, word))
    return replies


def with_program(program):
    """The PATH with `program`'s folder first."""
    return os.path.dirname(program) + ":" + os.environ["PATH"]


def fish_candidates(line, completion=SOURCES["fish"], directory=None, program=TINTBAY):
    """What fish offers for the last word of `line`, with `completion` loaded."""
    script = "source %s; complete -C %s" % (shlex.quote(completion), shlex.quote(line))
    result = subprocess.run(["fish", "--no-config", "-c", script], cwd=directory, capture_output=True, text=True,
                            timeout=20, env=dict(os.environ, PATH=with_program(program)))
    assert result.returncode == 0 and result.stderr == "", result.stderr
    return [candidate.split("\t")[0] for candidate in result.stdout.splitlines()]


class ShellInTerminal:
    """An interactive shell in a tmux pane, with tintbay on its PATH and
    `completion` loaded, run in `directory`. For zsh, every set of matches that
    completion adds is also written to a file, one a line."""

    SET_UP = {
        "bash": "PS1='$ '; source {completion}",
        "zsh": "PS1='$ '; fpath=({folder} $fpath); autoload -U compinit; compinit -D; "
               "compadd() {{ print -rl -- ${{@[${{@[(i)--]}}+1,-1]}} >> {matches}; builtin compadd \"$@\"; }}",
    }
    COMMAND = {"bash": "bash --norc --noprofile", "zsh": "zsh -f"}

    def __init__(self, shell, completion, directory, program=TINTBAY):
        self.matches = os.path.join(directory, ".matches")
        home = tempfile.mkdtemp(prefix="tintbay-home-")
        self.home = home
        environment = "env HOME=%s PATH=%s" % (shlex.quote(home), shlex.quote(with_program(program)))
        self.terminal = TmuxTerminal("%s %s" % (environment, self.COMMAND[shell]), directory)
        self.terminal.type_line(self.SET_UP[shell].format(completion=shlex.quote(completion),
                                                          folder=shlex.quote(os.path.dirname(completion)),
                                                          matches=shlex.quote(self.matches)))
        self.terminal.type_line("clear")
        self.terminal.wait_for(lambda: self.terminal.text(1).startswith("$ ") and self.terminal.text(2).strip() == "",
                               what="a clear screen with the prompt")

    def complete(self, line):
        """The command line after typing `line` and one Tab, and what zsh's
        completion added (empty for bash), once the line stops changing."""
        if os.path.exists(self.matches):
            os.remove(self.matches)
        typed = ("$ " + line).rstrip()
        self.terminal.keys("C-u")
        self.terminal.type(line)
        self.terminal.wait_for(lambda: self.terminal.text(1).rstrip() == typed, what="the typed line")
        self.terminal.keys("Tab")
        self.terminal.wait_for(lambda: self.terminal.text(1).rstrip() != typed or os.path.exists(self.matches),
                               what="the completion")
        self.terminal.wait_for(self.steady(), what="the line to settle")
        added = []
        if os.path.exists(self.matches):
            with open(self.matches) as f:
                added = f.read().splitlines()
        return self.terminal.text(1).rstrip()[len("$ "):], added

    def steady(self):
        seen = []

        def settled():
            seen.append(self.terminal.text(1))
            return len(seen) > 3 and len(set(seen[-4:])) == 1
        return settled

    def close(self):
        self.terminal.close()
        shutil.rmtree(self.home, ignore_errors=True)


def shell_candidates(test, completions=SOURCES, program=TINTBAY):
    """For a label with blanks and brackets, each shell's candidates by its own
    completion, with `program` telling them: bash's function as bash calls it,
    zsh's in a terminal, fish's as fish tells them. A shell that is not installed
    skips the test, with the reason."""
    lines = ['tintbay --list cess', 'tintbay --set "learjet [fs5.0', "tintbay --set 'Learjet [FS5.0a]' "]
    found = {}
    directory = tempfile.mkdtemp(prefix="tintbay-completion-")
    test.addCleanup(shutil.rmtree, directory, True)
    for shell in ("bash", "zsh", "fish"):
        if not shutil.which(shell):
            test.skipTest("%s is not installed (scripts/test installs it)" % shell)
        if shell == "bash":
            found[shell] = [[word for _, word in complete(*_words(line), completion=completions["bash"],
                                                          program=program)] for line in lines]
        elif shell == "fish":
            found[shell] = [fish_candidates(line, completions["fish"], directory, program) for line in lines]
        else:
            terminal = ShellInTerminal("zsh", completions["zsh"], directory, program)
            try:
                found[shell] = [terminal.complete(line)[1] for line in lines]
            finally:
                terminal.close()
    return found


def _words(line):
    """The words of `line` after the program's name, an open quote left open."""
    words, current, quote = [], "", None
    for c in line[len("tintbay "):]:
        if c == " " and not quote:
            words.append(current)
            current = ""
            continue
        if quote and c == quote:
            quote = None
        elif not quote and c in "\"'":
            quote = c
        current += c
    return words + [current]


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
        # The aircraft as it was typed: quoted, escaped, by its number, with its label.
        for aircraft in ('"LearJet [FS5.0a]"', r"learjet\ \[fs5.0a\]", "6", r"6:LearJet\ \[FS5.0a\]"):
            with self.subTest(aircraft):
                self.assertEqual(complete("--set", aircraft, "wi"), [
                    (r"Wings/Hor.\ stab\'s/Eng.\ mnts", "Wings/Hor. stab's/Eng. mnts"),
                    (r"Wing\ tank\ fins", "Wing tank fins"),
                ])
        # The apostrophe inside single quotes.
        self.assertEqual(complete("--set", "6", "'wings/h"),
                         [("Wings/Hor. stab'\\''s/Eng. mnts", "Wings/Hor. stab's/Eng. mnts")])
        self.assertEqual(complete("--set", "learjet", "wi"), [], "which LearJet is not told")

    def test_nothing_typed_gives_each_number_with_its_label(self):
        self.assertEqual([word for _, word in complete("--set", "8", "")],
                         ["1:Fuselage", "2:Tail triangle", "3:Window stripe", "4:Night Windows",
                          "5:Gear/Nose/Intakes/Exhausts", "6:Engines"])
        # Bash replaces only what follows a colon: the reply is the rest of the word.
        self.assertEqual(complete("--set", "6:Lear"), [(r"LearJet\ \[FS5.0a\]", "6:LearJet [FS5.0a]")])
        self.assertEqual(complete("--set", "6:"), [(r"LearJet\ \[FS5.0a\]", "6:LearJet [FS5.0a]")])
        self.assertEqual(complete("--set", "6", "2:w"),
                         [(r"Wings/Hor.\ stab\'s/Eng.\ mnts", "2:Wings/Hor. stab's/Eng. mnts")])
        self.assertEqual(complete("--set", '"6:Lear'), [("6:LearJet [FS5.0a]", "6:LearJet [FS5.0a]")])
        self.assertEqual(complete("--set", '6:"Lear'), [("LearJet [FS5.0a]", "6:LearJet [FS5.0a]")])

    def test_colours_by_code_number_and_label(self):
        self.assertEqual([word for _, word in complete("--set", "6", "2", "0")],
                         ["00:Black", "02:Shade Of Gray 1", "03:Shade Of Gray 2", "04:White", "05:Red", "06:Green",
                          "07:Blue", "08:Orange", "09:Yellow", "0a:Brown", "0b:Tan", "0c:Coral/Copper", "0d:Olive",
                          "0e:Dark Aqua", "0f:Pink"])
        self.assertEqual(complete("--set", "6", "2", "0A"), [("0a:Brown", "0a:Brown")])
        self.assertEqual(complete("--set", "6", "2", "dark"), [(r"Dark\ Aqua", "Dark Aqua")])
        self.assertEqual(complete("--set", "6", "2", "red", ""), [])

    def test_the_options(self):
        self.assertEqual([word for _, word in complete("--")], ["--list", "--set", "--apply", "--help", "--version"])
        self.assertEqual(complete("--l"), [("--list", "--list")])
        self.assertEqual(complete("--apply", "liv"), [], "readline completes the file name")


class ShellsTest(unittest.TestCase):
    """Each shell completing in a terminal, or telling its candidates."""

    def test_zsh_and_fish_give_the_candidates_bash_gives(self):
        found = shell_candidates(self)
        self.assertEqual(found["bash"], [["Cessna  [FS5.0 ]", "Cessna  [FS5.0a]"],
                                         ["LearJet [FS5.0 ]", "LearJet [FS5.0a]"],
                                         ["1:Fuselage/Vert. Stabilizers", "2:Wings/Hor. stab's/Eng. mnts",
                                          "3:Little nose cone", "4:Racing stripe", "5:Wing tank fins"]])
        self.assertEqual(found["zsh"], found["bash"])
        self.assertEqual(found["fish"], found["bash"])

    def in_terminal(self, shell, directory):
        if not shutil.which(shell):
            self.skipTest("%s is not installed (scripts/test installs it)" % shell)
        terminal = ShellInTerminal(shell, SOURCES[shell], directory)
        self.addCleanup(terminal.close)
        return terminal

    def test_what_each_shell_puts_on_the_line(self):
        directory = tempfile.mkdtemp(prefix="tintbay-completion-")
        self.addCleanup(shutil.rmtree, directory, True)
        with open(os.path.join(directory, "my livery.txt"), "w") as f:
            f.write("")
        expected = {
            "tintbay --list cess": r"tintbay --list Cessna\ \ \[FS5.0",
            "tintbay --set 6:Le": r"tintbay --set 6:LearJet\ \[FS5.0a\]",
            "tintbay --set 6 2 0A": "tintbay --set 6 2 0a:Brown",
            "tintbay --apply my": r"tintbay --apply my\ livery.txt",
        }
        for shell in ("bash", "zsh"):
            terminal = self.in_terminal(shell, directory)
            for line, completed in expected.items():
                with self.subTest(shell=shell, line=line):
                    self.assertEqual(terminal.complete(line)[0], completed)
        if not shutil.which("fish"):
            self.skipTest("fish is not installed (scripts/test installs it)")
        self.assertEqual(fish_candidates("tintbay --apply my", directory=directory), ["my livery.txt"])
        self.assertEqual(fish_candidates("tintbay --set 6:Le", directory=directory), ["6:LearJet [FS5.0a]"])


if __name__ == "__main__":
    unittest.main()
