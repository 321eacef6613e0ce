// The failures that end the program, each named by fixed words.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

enum class Failure {
  PathFileAccess,
  PermissionDenied,
  TooManyFiles,
  DiskFull,
  IllegalFunctionCall,
  OutOfMemory,
};

/// The fixed words of an error report: "Path/File access error", "Disk full", ...
std::string_view FailureWords(Failure failure);

/// A platform operation that failed; the program ends with a report of it.
class PlatformFailure : public std::runtime_error {
 public:
  /// `subject` names what failed (a file name, a command); `detail` is the system's reason.
  PlatformFailure(Failure failure, std::string subject, std::string detail = {});

  Failure failure() const { return failure_; }
  const std::string& subject() const { return subject_; }
  const std::string& detail() const { return detail_; }

 private:
  Failure failure_;
  std::string subject_;
  std::string detail_;
};

/// The failure that ends the program for any exception: a PlatformFailure is
/// itself, std::bad_alloc is "Out of memory", anything else an "Illegal function
/// call" with its text.
PlatformFailure FailureOf(const std::exception& error);

}  // namespace platform
