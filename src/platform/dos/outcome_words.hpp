// How a command line ended, in the words that reach a failed job's notice: the
// same on every system, so that a notice reads alike wherever the program runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/faces/command_interpreter.hpp"

namespace platform {

/// The end of what the programs of a command line write to their standard error:
/// enough for its last line, however much they write, so that no program ever
/// blocks on a full pipe that is read to its end.
class ErrorTail {
 public:
  /// Adds what was read; only the last few kilobytes are kept.
  void Append(std::string_view bytes);
  /// The last line that holds anything but blanks, without its line end.
  std::string LastLine() const;

 private:
  std::string text_;
};

/// A command line whose program did not run, or whose COPY failed: `reason` says
/// why in a few words.
CommandOutcome NotRun(std::string reason);

/// "d.exe not found": a program or a file that is not there.
std::string NotFound(std::string_view name);

/// "ff was replaced meanwhile": the file that a command line reads, which the
/// program wrote, is another file by now.
std::string ReplacedMeanwhile(std::string_view name);

/// Why COPY has no source `source`: "tintbay.ovl not found here" when it names a
/// file of the current directory. Of a path only the file name is given, "not
/// found", so that the words fit a notice whatever the path; `separators` are the
/// characters that end a directory's name in a path on this system.
std::string SourceNotFound(std::string_view source, std::string_view separators);

/// A program `program` that ran and ended with `status`. When that is not 0 the
/// reason is the last line of `errors`, else "PROGRAM ended: status N".
CommandOutcome ProgramEnded(std::string_view program, int status, const ErrorTail& errors);

/// A program `program` ended by signal `signal_number`: the reason is the last
/// line of `errors`, else "PROGRAM: stopped by signal N".
CommandOutcome ProgramStopped(std::string_view program, int signal_number, const ErrorTail& errors);

}  // namespace platform
