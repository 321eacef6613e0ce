// tintbay.ovl, the patcher that ships beside tintbay and runs as "d.exe FILE
// <script": its command line, then a session on the file it names.
#pragma once

#include <span>
#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/streams.hpp"

namespace patcher {

/// The whole run of the patcher. `arguments` (the program's name left out) are
/// one file name, or -h/--help, or -V/--version; `program` is the name it was
/// started under, for its error lines. Returns the exit status: 0 when all went
/// well, 1 when the file, a command or the output failed, 2 for a wrong command line.
int RunPatcher(std::string_view program, std::span<const std::string_view> arguments,
               platform::ByteFiles& files, platform::InputStream& input, platform::OutputStream& output,
               platform::OutputStream& error_output);

}  // namespace patcher
