// What the tests of the POSIX backends share: the entries of the scratch
// directory, a child process for what must reach no other test (limits, signal
// dispositions), a command line run there, and a stand-in for the patcher.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/failure.hpp"

namespace testing_support {

/// The names in the current directory, sorted.
std::vector<std::string> Entries();

/// Runs `body` in a child process, so that limits and signal dispositions reach no
/// other test, and tells whether it returned true. A child that hangs is ended by
/// SIGALRM after two seconds, and one that dies shows as a failure.
bool InChild(const std::function<bool()>& body);

/// Sets the limit on open descriptors so that only the next `free` are left.
void LeaveDescriptors(int free);

/// Sets a file-size limit; `kill` keeps SIGXFSZ's default action, which kills.
void LimitFileSize(rlim_t bytes, bool kill);

inline const std::string kInstall = "Copy tintbay.ovl d.exe >nul";

/// How a command line ran in a child process.
struct ChildRun {
  int signal = 0;                            ///< the signal that ended the child, 0 when none did
  std::optional<platform::Failure> failure;  ///< the failure it threw
  platform::CommandOutcome outcome;
};

/// Runs `command_line` through the POSIX interpreter in a child process after
/// `prepare`, with the program's signal handling when `watch_signals`. A child
/// that hangs is ended by SIGALRM after two seconds.
ChildRun RunInChild(const std::string& command_line, const std::function<void()>& prepare = {},
                    bool watch_signals = false);

/// A stand-in for the patcher: records its arguments, its input and whether its
/// output is the null device, and complains on its standard error.
inline constexpr const char* kFakePatcher =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$#\" \"$@\" > args.txt\n"
    "cat > input.txt\n"
    "if [ /dev/fd/1 -ef /dev/null ]; then echo /dev/null > output.txt; else echo elsewhere > output.txt; fi\n"
    "echo 'to the screen'\n"
    "echo 'd.exe: sim2.air: file not found' >&2\n"
    "exit ${FAKE_STATUS:-0}\n";

}  // namespace testing_support
