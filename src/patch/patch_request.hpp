// One patch: which byte of which aircraft file gets which colour code, and the
// script and command line that have the patcher make the change.
#pragma once

#include <string>
#include <string_view>

namespace patch {

struct PatchRequest {
  std::string_view aircraft_file;  ///< "sim2.air"
  std::string_view address_text;   ///< "e01ae"
  std::string_view colour_code;    ///< "05"
};

/// The patch script's file, in the current directory.
inline constexpr std::string_view kScriptFile = "ff";
/// The runnable copy of the patcher, in the current directory.
inline constexpr std::string_view kPatcherCopy = "d.exe";
/// The program's temporary files, in the order the quit deletes them.
inline constexpr std::string_view kTemporaryFiles[] = {kPatcherCopy, kScriptFile};

/// The four script lines, each ended by CR LF: address, colour code, "w", "q".
std::string PatchScript(const PatchRequest& request);

/// "d.exe " + aircraft file + "<ff >nul".
std::string PatcherCommandLine(const PatchRequest& request);

}  // namespace patch
