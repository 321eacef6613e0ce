// What a program that runs the patcher may rely on, the same on every system:
// where the file's bytes lie in the work area, and what the exit status says.
//
// The exit status is 0 when every command succeeded and 2 for a wrong command
// line. Any other tells why the last command that failed, or the file, failed:
// one status for each reason in kReasons, from 3 on, named by the words that also
// end the error line the patcher writes for it. 1 is never given: command
// interpreters give it for failures of their own.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/faces/byte_files.hpp"

namespace patcher {

/// The address of the file's first byte: the byte at file offset X has the
/// address kLoadAddress + X.
inline constexpr unsigned kLoadAddress = 0x100;

/// The exit status when every command succeeded.
inline constexpr int kSucceeded = 0;
/// The exit status of a wrong command line.
inline constexpr int kWrongCommandLine = 2;

/// The patcher's own errors, besides those of the file it patches: faults in the
/// commands and in its input and output.
enum class Error {
  UnknownCommand,
  BadAddress,
  BadValue,
  TextAfterCommand,
  NoValueLine,
  OutsideFile,
  LineTooLong,
  InputFailed,
  OutputFailed,
};

/// Why a run of the patcher failed: its exit status, and the short words that
/// name it, meaningful on their own ("file not found", "unknown command").
struct Reason {
  int exit_status;
  std::string_view words;
};

/// Every reason, by its exit status from 3 on: those of the file of the first
/// release, in the order of platform::FileError, then those of Error, in its
/// order, then the file's reasons added since (kLaterFileReasons). A reason added
/// later takes the next status, so that every status keeps its meaning from one
/// release to the next: the simulator's directory may hold a tintbay.ovl of
/// another release than the tintbay that runs it.
inline constexpr std::array<Reason, 22> kReasons = {{
    {3, "file not found"},
    {4, "not a file"},
    {5, "file is empty"},
    {6, "file is too large"},
    {7, "access denied"},
    {8, "file is read-only"},
    {9, "disk full"},
    {10, "file changed while read"},
    {11, "file changed since loaded"},
    {12, "file cannot be read"},
    {13, "file cannot be written"},
    {14, "unknown command"},
    {15, "bad address"},
    {16, "bad hexadecimal value"},
    {17, "text after command"},
    {18, "no value line"},
    {19, "address outside the file"},
    {20, "line too long"},
    {21, "commands cannot be read"},
    {22, "output cannot be written"},
    {23, platform::kTooManyFilesOpen},
    {24, "in use by another program"},
}};

/// How many of the file's reasons come before those of Error, and how many of
/// Error's there are.
inline constexpr std::size_t kFirstFileReasons =
    static_cast<std::size_t>(platform::FileError::CannotWrite) + 1;
inline constexpr std::size_t kErrorReasons = static_cast<std::size_t>(Error::OutputFailed) + 1;
/// How many of the file's reasons come after those of Error.
inline constexpr std::size_t kLaterFileReasons =
    static_cast<std::size_t>(platform::FileError::InUse) + 1 - kFirstFileReasons;
static_assert(kReasons.size() == kFirstFileReasons + kErrorReasons + kLaterFileReasons,
              "one reason for each file error and each error of the patcher");

/// The reason of a file error.
constexpr const Reason& ReasonOf(platform::FileError error) {
  const auto index = static_cast<std::size_t>(error);
  return kReasons[index < kFirstFileReasons ? index : index + kErrorReasons];
}
/// The reason of one of the patcher's own errors.
constexpr const Reason& ReasonOf(Error error) {
  return kReasons[kFirstFileReasons + static_cast<std::size_t>(error)];
}

/// The reason that the patcher's exit status `status` gives; nullptr for 0, 2 and
/// any status the patcher never gives.
const Reason* ReasonOfExitStatus(int status);

}  // namespace patcher
