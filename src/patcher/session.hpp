// One run of the patcher on one file, as "d.exe FILE <script" makes it: the file
// loaded at address 0x0100, then DEBUG commands from the script, one a line.
#pragma once

#include "base/text.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/streams.hpp"
#include "print/printer.hpp"

namespace patcher {

/// Loads `file_name` through `files` and carries out the commands of `commands`
/// until "q" or the end of the input. DEBUG's own messages go to `out`; each
/// failure also gives one line on `errors`, "PROGRAM: FILE: words", where detail
/// such as the line number may stand before the words. Each command stands alone:
/// after a bad one the next goes on. Returns 0 when every command succeeded, else
/// the exit status of the reason of the last failure (kReasons).
int RunSession(base::Text program, base::Text file_name, platform::ByteFiles& files,
               platform::InputStream& commands, print::Printer& out, print::Printer& errors);

}  // namespace patcher
