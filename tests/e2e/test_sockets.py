"""The end-to-end tests' tmux servers and the system's temporary folder: tmux never
removes the socket of a server that has ended, so the tests keep theirs elsewhere."""

import os
import tempfile
import unittest

from tmux_terminal import TmuxTerminal


class SocketTest(unittest.TestCase):
    def test_a_closed_terminal_leaves_no_socket_in_the_temporary_folder(self):
        terminal = TmuxTerminal("true", tempfile.gettempdir())
        self.assertEqual(terminal.wait_for_exit(), 0)
        terminal.close()
        # tmux's own default, which it takes whatever TMPDIR says.
        left = os.path.join("/tmp", "tmux-%d" % os.getuid(), terminal.socket)
        self.assertFalse(os.path.exists(left), left)


if __name__ == "__main__":
    unittest.main()
