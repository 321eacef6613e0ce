"""Tintbay as it is installed: the install layout (tintbay on PATH, its patcher in
libexec), the side-by-side install into a simulator directory, and the Debian
package, each checked file by file and then used for a whole job in tmux."""

import os
import shlex
import shutil
import subprocess
import tempfile
import unittest

from test_completion import shell_candidates
from tmux_terminal import TmuxTerminal

DEMO_AIRCRAFT = os.environ["DEMO_AIRCRAFT"]
BUILD_DIR = os.environ["BUILD_DIR"]
CMAKE = os.environ.get("CMAKE", "cmake")
CPACK = os.environ.get("CPACK", "cpack")

# The generic POSIX build cannot tell where the running program's file lies, so an
# installed tintbay there finds no patcher of its own: a directory without one is
# told so, and nothing changes.
KNOWS_ITS_PLACE = os.environ.get("TINTBAY_SYSTEM") != "posix"

LAYOUT = ["bin/tintbay", "libexec/tintbay/tintbay.ovl", "share/bash-completion/completions/tintbay",
          "share/doc/tintbay/changelog.gz", "share/doc/tintbay/copyright", "share/fish/vendor_completions.d/tintbay.fish",
          "share/man/man1/tintbay.1.gz", "share/man/man1/tintbay.ovl.1.gz", "share/zsh/vendor-completions/_tintbay"]
# Where each shell finds its completion in the layout.
COMPLETIONS = {"bash": "share/bash-completion/completions/tintbay", "zsh": "share/zsh/vendor-completions/_tintbay",
               "fish": "share/fish/vendor_completions.d/tintbay.fish"}


def files_under(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


def stripped(path):
    sections = subprocess.run(["readelf", "--section-headers", "--wide", path], check=True,
                              capture_output=True, text=True).stdout
    return ".symtab" not in sections and ".debug_info" not in sections


class InstalledJob:
    """A simulator directory of demo aircraft, and tintbay run there by `program`."""

    def __init__(self, test, program, directory):
        self.test = test
        self.program = program
        self.directory = directory
        subprocess.run([DEMO_AIRCRAFT, "make", directory], check=True)

    def contents(self):
        files = {}
        for name in os.listdir(self.directory):
            with open(os.path.join(self.directory, name), "rb") as file:
                files[name] = file.read()
        return files

    def recolour_the_sopwith(self):
        """Sopwith, part 1, White: the main screen after the job, as text."""
        terminal = TmuxTerminal(shlex.quote(self.program), self.directory)
        try:
            terminal.wait_for_text(25, "F10=QUIT")
            terminal.keys("Enter")  # Sopwith
            terminal.wait_for_text(13, "Select the part of plane:")
            terminal.keys("Enter")  # Top 1/2 engine cowling
            terminal.wait_for_text(2, "Select color:")
            terminal.keys("Down", "Down", "Down", "Enter")  # White
            terminal.wait_for(lambda: "Select color:" not in terminal.text(2), what="the main screen again")
            screen = "".join(terminal.text(row) for row in range(1, 26))
            terminal.keys("F10")
            self.test.assertEqual(terminal.wait_for_exit(), 0)
        finally:
            terminal.close()
        return screen

    def recolours_the_sopwith(self):
        """Exactly SIM4.AIR at 0xA8 becomes 0x04, and the program leaves no file of
        its own behind."""
        before = self.contents()
        self.test.assertNotIn("not changed", self.recolour_the_sopwith())
        expected = dict(before)
        changed = bytearray(before["SIM4.AIR"])
        changed[0xA8] = 0x04
        expected["SIM4.AIR"] = bytes(changed)
        after = self.contents()
        self.test.assertEqual(sorted(after), sorted(expected), "no d.exe or ff left")
        for name in expected:
            self.test.assertEqual(after[name], expected[name], name)

    def is_served_by_the_installed_patcher(self):
        """The job runs with the patcher installed beside the program, where the
        program can tell its own place; elsewhere it is told that none is here."""
        if KNOWS_ITS_PLACE:
            self.recolours_the_sopwith()
            return
        before = self.contents()
        self.test.assertIn("tintbay.ovl not found here", self.recolour_the_sopwith())
        self.test.assertEqual(self.contents(), before)


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tintbay-install-")
        self.addCleanup(shutil.rmtree, self.scratch)

    def install(self, prefix, *options):
        subprocess.run([CMAKE, "--install", BUILD_DIR, "--strip", "--prefix", prefix] + list(options),
                       check=True, capture_output=True)

    def test_installed_under_a_prefix_a_directory_without_the_patcher_is_served(self):
        # A blank in the prefix: the installed patcher's path goes into the copy's
        # command line in quotes.
        prefix = os.path.join(self.scratch, "my tools")
        self.install(prefix)
        self.assertEqual(files_under(prefix), LAYOUT)
        for name in ("bin/tintbay", "libexec/tintbay/tintbay.ovl"):
            path = os.path.join(prefix, name)
            self.assertTrue(os.access(path, os.X_OK), name)
            self.assertTrue(stripped(path), name)

        simulator = os.path.join(self.scratch, "fs5")
        os.mkdir(simulator)
        InstalledJob(self, os.path.join(prefix, "bin/tintbay"), simulator).is_served_by_the_installed_patcher()

    def test_the_directorys_own_patcher_wins_over_the_installed_one(self):
        prefix = os.path.join(self.scratch, "usr")
        self.install(prefix)
        simulator = os.path.join(self.scratch, "fs5")
        os.mkdir(simulator)
        # A "patcher" here that changes nothing and says why: the job must take it.
        with open(os.path.join(simulator, "tintbay.ovl"), "w") as own:
            own.write("#!/bin/sh\necho 'the directory patcher ran' >&2\nexit 1\n")
        os.chmod(os.path.join(simulator, "tintbay.ovl"), 0o755)
        subprocess.run([DEMO_AIRCRAFT, "make", simulator], check=True)
        terminal = TmuxTerminal(shlex.quote(os.path.join(prefix, "bin/tintbay")), simulator)
        try:
            terminal.wait_for_text(25, "F10=QUIT")
            terminal.keys("Enter", "Enter", "Enter")
            terminal.wait_for(lambda: any("the directory patcher ran" in terminal.text(row) for row in range(1, 26)),
                              what="the notice with the directory patcher's words")
            terminal.keys("F10")
            self.assertEqual(terminal.wait_for_exit(), 0)
        finally:
            terminal.close()

    @unittest.skipUnless(KNOWS_ITS_PLACE, "the generic POSIX build finds no installed patcher to quote")
    def test_an_installed_path_with_a_double_quote_is_refused_and_nothing_runs(self):
        """"evil\">\"x" in the path: quoted, the copy's command line would copy the
        program "evil" beside that prefix and run it as d.exe."""
        prefix = os.path.join(self.scratch, 'evil">"x')
        self.install(prefix)
        evil = os.path.join(self.scratch, "evil")
        marker = os.path.join(self.scratch, "evil-ran")
        with open(evil, "w") as program:
            program.write("#!/bin/sh\ntouch %s\nexit 0\n" % shlex.quote(marker))
        os.chmod(evil, 0o755)
        simulator = os.path.join(self.scratch, "fs5")
        os.mkdir(simulator)
        job = InstalledJob(self, os.path.join(prefix, "bin/tintbay"), simulator)
        before = job.contents()
        result = subprocess.run([job.program, "--set", "6", "2", "red"], cwd=simulator, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20)
        patcher = os.path.join(prefix, "libexec/tintbay/tintbay.ovl")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (1, b"", ("tintbay: Illegal function call (%s: the installed patcher's path holds a double "
                                   "quote)\n" % patcher).encode()))
        self.assertFalse(os.path.exists(marker), "the program beside the prefix ran")
        self.assertEqual(job.contents(), before)

    def test_installed_side_by_side_into_a_simulator_directory(self):
        simulator = os.path.join(self.scratch, "fs5")
        self.install(simulator, "--component", "simulator-directory")
        self.assertEqual(files_under(simulator), ["tintbay", "tintbay.ovl"])
        self.assertTrue(stripped(os.path.join(simulator, "tintbay.ovl")))
        InstalledJob(self, "./tintbay", simulator).recolours_the_sopwith()


def cpack(output, *options, env=None):
    return subprocess.run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"),
                           "-B", output] + list(options), capture_output=True, text=True, env=env)


class PackageTest(unittest.TestCase):
    def test_the_package_holds_the_layout_and_runs_a_job_from_its_tree(self):
        scratch = tempfile.mkdtemp(prefix="tintbay-package-")
        self.addCleanup(shutil.rmtree, scratch)
        made = cpack(scratch)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        packages = [name for name in os.listdir(scratch) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1, packages)
        package = os.path.join(scratch, packages[0])
        architecture = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                                      text=True).stdout.strip()
        version = subprocess.run(["dpkg-deb", "--field", package, "Version"], check=True, capture_output=True,
                                 text=True).stdout.strip()
        self.assertEqual(packages[0], "tintbay_%s_%s.deb" % (version, architecture))

        listing = subprocess.run(["dpkg-deb", "--contents", package], check=True, capture_output=True,
                                 text=True).stdout
        entries = [line.split()[-1] for line in listing.splitlines()]
        files = sorted(entry[len("./"):] for entry, line in zip(entries, listing.splitlines())
                       if not line.startswith("d"))
        self.assertEqual(files, sorted(["usr/" + name for name in LAYOUT] + ["usr/share/lintian/overrides/tintbay"]))
        for line in listing.splitlines():
            self.assertIn(" root/root ", line)

        recommends = subprocess.run(["dpkg-deb", "--field", package, "Recommends"], check=True, capture_output=True,
                                    text=True).stdout
        self.assertEqual(recommends.strip(), "bash-completion", "what loads the completion it carries")

        root = os.path.join(scratch, "root")
        subprocess.run(["dpkg", "-x", package, root], check=True)
        self.assertEqual(self.relations(package, root), {
            "Depends": set(), "Built-Using": set(), "Static-Built-Using": set()})
        for name in ("usr/bin/tintbay", "usr/libexec/tintbay/tintbay.ovl"):
            self.assertTrue(stripped(os.path.join(root, name)), name)
        simulator = os.path.join(scratch, "fs5")
        os.mkdir(simulator)
        InstalledJob(self, os.path.join(root, "usr/bin/tintbay"), simulator).is_served_by_the_installed_patcher()

        # The completion of each shell, as the package has it, for a label with
        # blanks and brackets: zsh and fish offer what bash offers.
        found = shell_candidates(self, {shell: os.path.join(root, "usr", path) for shell, path in COMPLETIONS.items()},
                                 os.path.join(root, "usr/bin/tintbay"))
        self.assertEqual(found["bash"][0], ["Cessna  [FS5.0 ]", "Cessna  [FS5.0a]"])
        self.assertEqual(found["zsh"], found["bash"])
        self.assertEqual(found["fish"], found["bash"])

    def relations(self, package, root):
        """What the package's relations lack or hold too many of, for how its two
        programs are linked: a dynamic one needs the libraries it loads (Depends),
        a static one names the sources of what it was linked with, the C library
        among them (Static-Built-Using; Built-Using for glibc, whose licence asks
        for it). Each relation maps to the names it lacks, or holds and should not."""
        def field(name):
            text = subprocess.run(["dpkg-deb", "--field", package, name], check=True, capture_output=True,
                                  text=True).stdout
            return {relation.split()[0] for relation in text.replace("\n", " ").split(",") if relation.strip()}
        wanted = {"Depends": set(), "Built-Using": set(), "Static-Built-Using": set()}
        for name, libraries in (("usr/bin/tintbay", {"libc6", "libtinfo6"}),
                                ("usr/libexec/tintbay/tintbay.ovl", {"libc6"})):
            path = os.path.join(root, name)
            with open(path, "rb") as program:
                has_glibc = b"glibc" in program.read()
            sections = subprocess.run(["readelf", "--dynamic", path], check=True, capture_output=True,
                                      text=True).stdout
            if "(NEEDED)" in sections:
                wanted["Depends"] |= libraries
            elif has_glibc:
                wanted["Built-Using"].add("glibc")
                wanted["Static-Built-Using"] |= {"glibc", "ncurses"} if name.endswith("bin/tintbay") else {"glibc"}
            else:
                wanted["Static-Built-Using"].add("musl")
        # What else a static program takes (gcc's runtime) is named too, and checked no further.
        return {relation: (names ^ field(relation)) & (names | {"glibc", "musl", "ncurses", "libc6", "libtinfo6"})
                for relation, names in wanted.items()}

    def test_without_dpkg_shlibdeps_no_package_is_made(self):
        # As on a machine without dpkg-dev: the system's program folders are
        # ignored, and file and dpkg are found in a folder of their own.
        scratch = tempfile.mkdtemp(prefix="tintbay-package-")
        self.addCleanup(shutil.rmtree, scratch)
        tools = os.path.join(scratch, "bin")
        os.mkdir(tools)
        for tool in ("file", "dpkg"):
            found = shutil.which(tool)
            self.assertIsNotNone(found, "%s is not installed (scripts/test installs it)" % tool)
            os.symlink(found, os.path.join(tools, tool))
        output = os.path.join(scratch, "out")
        made = cpack(output, "-D", "CMAKE_IGNORE_PATH=/usr/local/sbin;/usr/local/bin;/usr/sbin;/usr/bin;/sbin;/bin",
                     env=dict(os.environ, PATH=tools))
        self.assertNotEqual(made.returncode, 0, made.stdout)
        self.assertIn("it needs dpkg-shlibdeps (Debian's dpkg-dev)", made.stderr)
        self.assertEqual([name for _, _, names in os.walk(scratch) for name in names if name.endswith(".deb")], [])


if __name__ == "__main__":
    unittest.main()
