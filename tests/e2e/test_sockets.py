"""The end-to-end tests' tmux servers and the system's temporary folder: tmux never
removes the socket of a server that has ended, so the tests keep theirs elsewhere."""

import os
import tempfile
import unittest

from tmux_terminal import TmuxTerminal


class SocketTest(unittest.TestCase):
    def test_a_closed_terminal_leaves_no_socket_in_the_temporary_folder(self):
        # tmux's own default, which it takes whatever TMPDIR says. A socket of the
        # terminal's name may be there from before (a run of older tests, a process
        # number used again): a server started there would have made it anew.
        folder = os.path.join("/tmp", "tmux-%d" % os.getuid())
        before = {name: identity(os.path.join(folder, name))
                  for name in (os.listdir(folder) if os.path.isdir(folder) else [])}
        terminal = TmuxTerminal("true", tempfile.gettempdir())
        self.assertEqual(terminal.wait_for_exit(), 0)
        terminal.close()
        after = identity(os.path.join(folder, terminal.socket))
        self.assertTrue(after is None or after == before.get(terminal.socket), terminal.socket)


def identity(path):
    """The device, inode and change time of `path`; None when there is nothing there."""
    try:
        status = os.lstat(path)
    except FileNotFoundError:
        return None
    return (status.st_dev, status.st_ino, status.st_ctime_ns)


if __name__ == "__main__":
    unittest.main()
