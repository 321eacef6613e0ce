// One patch: which byte of which aircraft file gets which colour code, and the
// script and command line that have the patcher make the change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/file_system.hpp"

namespace patch {

struct PatchRequest {
  std::string_view aircraft_file;  ///< "sim2.air"
  std::string_view address_text;   ///< "e01ae"
  std::string_view colour_code;    ///< "05"
};

/// The patch script's file, in the current directory.
inline constexpr std::string_view kScriptFile = "ff";
/// The patcher as it ships beside the aircraft files.
inline constexpr std::string_view kShippedPatcher = "tintbay.ovl";
/// The runnable copy of the patcher, in the current directory.
inline constexpr std::string_view kPatcherCopy = "d.exe";
/// The program's temporary files, in the order the quit deletes them.
inline constexpr std::string_view kTemporaryFiles[] = {kPatcherCopy, kScriptFile};

/// The script's lines, each ended by CR LF: the address and the colour code of
/// each request in turn, then "w" and "q". All of `requests` patch one file, which
/// the patcher writes back once with all of them; one request gives the four lines
/// of a menu's change.
std::string PatchScript(std::span<const PatchRequest> requests);

/// The file offset of the byte that an address text enters: the address less the
/// patcher's load address, 0x100 ("e01ae" enters offset 0xAE).
std::size_t FileOffsetOf(std::string_view address_text);
/// The patcher's words for `error` of a file, as a failed job's notice gives them
/// ("file not found").
std::string_view FileErrorWords(platform::FileError error);
/// Why `file` has no byte at `offset` to show or to change, in the patcher's words
/// ("file not found", "address outside the file"); nullopt when it has one.
std::optional<std::string_view> WhyNoByteAt(const platform::LoadedFile& file, std::size_t offset);
/// The byte that a colour code text ("05") puts into the file.
std::uint8_t ByteOfCode(std::string_view colour_code);
/// The colour code text that puts `value` into the file: two lower-case hex digits.
std::string CodeTextOf(std::uint8_t value);

/// "d.exe " + aircraft file + "<ff >nul".
std::string PatcherCommandLine(const PatchRequest& request);

/// The start-up copy's command line: "Copy tintbay.ovl d.exe >nul" when the
/// current directory holds "tintbay.ovl" or `installed_patcher` is empty, else the
/// same copy from `installed_patcher`, in double quotes. Throws PlatformFailure
/// ("Illegal function call") for an installed path that holds a double quote,
/// which no quoting keeps in one word.
std::string InstallCommand(platform::FileSystem& files, std::string_view installed_patcher);

}  // namespace patch
