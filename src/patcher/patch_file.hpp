// Reading the aircraft file, and replacing it so that it is never left partial:
// a complete new copy is written beside it and renamed over it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace patcher {

/// Files larger than this are not loaded; aircraft files are a few kilobytes.
inline constexpr std::size_t kMaxFileSize = 16u << 20;

struct LoadedFile {
  bool ok = false;
  std::string path;    ///< the name found on disk, whatever its case
  std::string reason;  ///< why not, when not ok: "file not found", "file is empty", ...
  std::vector<std::uint8_t> bytes;
};

/// Loads `name` from the current directory, which need not match its case.
LoadedFile LoadFile(const std::string& name);

/// Replaces the file at `path` by `bytes`, keeping its permissions; returns the
/// reason when it could not ("file is read-only", "disk full", ...), empty when done.
/// A kill or a crash at any moment leaves the old file or the new one, whole.
std::string ReplaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace patcher
