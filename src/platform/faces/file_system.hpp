// The files of the current directory that the program itself writes and removes.
#pragma once

#include <string_view>

namespace platform {

enum class RemoveResult { Removed, NotPresent, Refused };

/// What a file made anew is called until it takes its name's place, after its own
/// name: "ff" is written as "ff.tintbay-new" and then put in place of "ff".
inline constexpr std::string_view kTemporarySuffix = ".tintbay-new";

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Creates `name` or replaces its whole content with `content`, then closes it.
  /// Throws PlatformFailure when the file cannot be written.
  virtual void WriteTextFile(std::string_view name, std::string_view content) = 0;
  /// Deletes `name` if it is present; tells which of the three happened.
  virtual RemoveResult Remove(std::string_view name) = 0;
  /// True when a file (not a directory) named `name` is present, its name matched
  /// as the command interpreter matches it.
  virtual bool Present(std::string_view name) = 0;
};

}  // namespace platform
