// Reading the aircraft file, and writing changes back so that it is never left
// partial: changes within one disk sector are written in place with a single
// write, which lands whole or not at all; larger ones go into a complete new copy,
// flushed to the disk and renamed over the file.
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

/// The size of a disk sector, the unit a disk writes whole.
inline constexpr std::size_t kSectorSize = 512;

/// Makes the file at `path`, which held `loaded`, hold `bytes` (of the same length).
/// Returns the reason when it could not ("file is read-only", "disk full", ...),
/// empty when done. A kill or a crash at any moment leaves the old file or the
/// new one, whole, with its permissions.
std::string WriteBack(const std::string& path, const std::vector<std::uint8_t>& loaded,
                      const std::vector<std::uint8_t>& bytes);

}  // namespace patcher
