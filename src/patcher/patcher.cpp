#include "patcher/patcher.hpp"

#include "patcher/errors.hpp"
#include "patcher/line_reader.hpp"
#include "patcher/session.hpp"
#include "print/printer.hpp"
#include "print/version.hpp"

namespace patcher {

namespace {

// The usage, in two parts around the length of the longest line.
constexpr std::string_view kUsageStart =
    "Usage: tintbay.ovl FILE <SCRIPT\n"
    "       tintbay.ovl -h | --help | -V | --version\n"
    "Changes bytes of FILE with the commands of the DOS DEBUG utility, read from\n"
    "standard input one a line. FILE is loaded so that its first byte has the\n"
    "address 0100; the case of its name need not match. tintbay runs it as d.exe.\n"
    "\n"
    "Commands (letters in either case, numbers in hexadecimal):\n"
    "  e ADDR           enter new byte values at ADDR; the next line gives them\n"
    "  e ADDR LIST      enter the bytes of LIST (hex bytes or quoted strings)\n"
    "  d [ADDR]         dump 128 bytes from ADDR, or on from the last dump\n"
    "  w                write the changed bytes back to FILE, same name, same length\n"
    "  q                quit; the end of the input quits too\n"
    "CR, LF and CR LF end a line; a line holds at most ";
constexpr std::string_view kUsageEnd =
    " characters. Each command\n"
    "stands alone, as in DEBUG: a bad one is marked \"^ Error\" and the next goes on.\n"
    "FILE is replaced whole or not at all, and never when its length has changed.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this text\n"
    "  -V, --version    show the version and the licence\n"
    "\n"
    "Exit status: 0 when every command succeeded, 1 when the file, a command or the\n"
    "output failed, 2 for a wrong command line.\n";

// Text on the standard output; a write error gives status 1 and a line on the error output.
int Finish(std::string_view program, print::Printer& out, print::Printer& errors, int status) {
  if (out.Flush()) return status;
  errors.Text(program).Text(": ").Text(ErrorWords(Error::OutputFailed)).Char('\n').Flush();
  return 1;
}

}  // namespace

int RunPatcher(std::string_view program, std::span<const std::string_view> arguments,
               platform::ByteFiles& files, platform::InputStream& input, platform::OutputStream& output,
               platform::OutputStream& error_output) {
  print::Printer out(output);
  print::Printer errors(error_output);
  if (arguments.size() == 1 && (arguments[0] == "-h" || arguments[0] == "--help")) {
    return Finish(program, out.Text(kUsageStart).Decimal(kMaxLineLength).Text(kUsageEnd), errors, 0);
  }
  if (arguments.size() == 1 && (arguments[0] == "-V" || arguments[0] == "--version")) {
    return Finish(program, print::PrintVersion(out, "tintbay.ovl"), errors, 0);
  }
  if (arguments.size() != 1 || arguments[0].starts_with('-')) {
    errors.Text(program).Text(": expects one file name (try --help)\n").Flush();
    return 2;
  }
  const int status = RunSession(program, arguments[0], files, input, out, errors);
  return Finish(program, out, errors, status);
}

}  // namespace patcher
