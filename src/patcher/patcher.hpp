// The patcher, run as "d.exe FILE <script": loads the file at address 0x0100 and
// carries out DEBUG commands from the script, one a line.
//
// Exit status: 0 when every command succeeded, 1 when the file could not be
// loaded or any command failed, 2 for a wrong command line.
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace patcher {

/// Carries out the commands of `commands` on the file `file_name`. DEBUG's own
/// messages go to `out`; each failure also gives one line on `errors`, starting
/// with `program` and the file's name.
int RunPatcher(const std::string& program, const std::string& file_name, std::istream& commands,
               std::ostream& out, std::ostream& errors);

}  // namespace patcher
