// openpty, which makes a pseudo-terminal pair: declared in <pty.h> on Linux and in
// <util.h> on macOS and the BSDs.
#pragma once

#if __has_include(<pty.h>)
#include <pty.h>
#else
#include <util.h>
#endif
