// The patcher's own errors, besides those of the file it patches: faults in the
// commands and in its input and output, each named by fixed words.
#pragma once

#include <string_view>

namespace patcher {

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

/// The short words that name `error` at the end of an error line ("unknown
/// command", "address outside the file"), meaningful on their own and no longer
/// than platform::kMaxErrorWords.
std::string_view ErrorWords(Error error);

}  // namespace patcher
