// tintbay.ovl, the patcher that ships beside tintbay and runs as "d.exe FILE
// <script": its command line, then a session on the file it names.
//
// Its exit status tells the program that ran it why it changed nothing, the same
// on every system: 0 when every command succeeded, 2 for a wrong command line,
// else the status of the reason of the last failure, each with words of its own
// (kReasons in contract.hpp, which the usage and the manual page show).
#pragma once

#include "base/span.hpp"
#include "base/text.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/streams.hpp"

namespace patcher {

/// The whole run of the patcher. `arguments` (the program's name left out) are
/// one file name, or -h/--help, or -V/--version; `program` is the name it was
/// started under, for its error lines. Returns the exit status: kSucceeded when
/// all went well, kWrongCommandLine for a wrong command line, else the status of
/// the reason of the last failure, that of the output last of all.
int RunPatcher(base::Text program, base::Span<const base::Text> arguments, platform::ByteFiles& files,
               platform::InputStream& input, platform::OutputStream& output,
               platform::OutputStream& error_output);

/// Tells on `error_output` that the run found no memory for what it was to do,
/// "PROGRAM: out of memory", without asking for any: the exit status to end with.
int ReportOutOfMemory(base::Text program, platform::OutputStream& error_output);

}  // namespace patcher
