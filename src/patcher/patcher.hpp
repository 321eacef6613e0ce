// tintbay.ovl, the patcher that ships beside tintbay and runs as "d.exe FILE
// <script": its command line, then a session on the file it names.
//
// Its exit status tells the program that ran it why it changed nothing, the same
// on every system (contract.hpp): 0 when every command succeeded, 2 for a wrong
// command line, else the reason of the last failure, each with a status and words
// of its own: 3 file not found, 4 not a file, 5 file is empty, 6 file is too
// large, 7 access denied, 8 file is read-only, 9 disk full, 10 file changed while
// read, 11 file changed since loaded, 12 file cannot be read, 13 file cannot be
// written, 14 unknown command, 15 bad address, 16 bad hexadecimal value, 17 text
// after command, 18 no value line, 19 address outside the file, 20 line too long,
// 21 commands cannot be read, 22 output cannot be written, 23 too many files open.
#pragma once

#include <span>
#include <string_view>

#include "platform/faces/byte_files.hpp"
#include "platform/faces/streams.hpp"

namespace patcher {

/// The whole run of the patcher. `arguments` (the program's name left out) are
/// one file name, or -h/--help, or -V/--version; `program` is the name it was
/// started under, for its error lines. Returns the exit status: kSucceeded when
/// all went well, kWrongCommandLine for a wrong command line, else the status of
/// the reason of the last failure, that of the output last of all.
int RunPatcher(std::string_view program, std::span<const std::string_view> arguments,
               platform::ByteFiles& files, platform::InputStream& input, platform::OutputStream& output,
               platform::OutputStream& error_output);

}  // namespace patcher
