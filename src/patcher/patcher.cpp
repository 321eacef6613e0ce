/*
 * Takes a run of the patcher from its command line to its exit status. A request for help or the
 * version prints its text and ends; a single file name starts RunSession, which carries out the
 * commands from the input. Normal text and error lines go through two separate printers. These
 * paths end in Finish, which flushes the normal output last, so a failure there replaces the
 * status reached before it.
 */
#include "patcher/patcher.hpp"

#include "patcher/contract.hpp"
#include "patcher/line_reader.hpp"
#include "patcher/session.hpp"
#include "print/printer.hpp"
#include "print/version.hpp"

namespace patcher {

namespace {

// The usage, in parts around the length of the longest line and the table of
// the exit statuses.
constexpr base::Text kUsageStart =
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
// The line limit is printed between the two parts, so the sentence reads "holds at most 127
// characters" and follows kMaxLineLength.
constexpr base::Text kUsageEnd =
    " characters. Each command\n"
    "stands alone, as in DEBUG: a bad one is marked \"^ Error\" and the next goes on.\n"
    "FILE is written whole or not at all, never when it is read-only, and never\n"
    "when another program changed it since it was loaded.\n"
    "\n"
    "Options:\n"
    "  -h, --help       show this text\n"
    "  -V, --version    show the version and the licence\n"
    "\n"
    "Exit status: 0 when every command succeeded, 2 for a wrong command line, else\n"
    "the reason of the last failure, of the file, a command or the output:\n";

// The table of the reasons' exit statuses, in two columns.
print::Printer& PrintExitStatuses(print::Printer& out) {
  // Rounded up, so that an odd count leaves its extra reason in the left column. The 22 reasons
  // give 11 rows, the first pairing status 3 with status 14.
  constexpr size_t kRows = (kReasons.size() + 1) / 2;
  auto print_reason = [&](const Reason& reason) -> print::Printer& {
    const auto status = static_cast<unsigned long>(reason.exit_status);
    // One digit after three spaces or two after two: the numbers line up at the right as long as
    // statuses stay below 100.
    return out.Repeat(' ', status < 10 ? 3 : 2).Decimal(status).Text("  ");
  };
  for (size_t row = 0; row < kRows; ++row) {
    print_reason(kReasons[row]);
    // The last row of an odd count has no partner on the right; reading one would run past the
    // table.
    if (row + kRows >= kReasons.size()) {
      out.Text(kReasons[row].words);
    } else {
      out.Padded(kReasons[row].words, 28);
      print_reason(kReasons[row + kRows]).Text(kReasons[row + kRows].words);
    }
    out.Char('\n');
  }
  return out;
}

// A failure of the whole program: "PROGRAM: WORDS" on the error output, and the
// reason's exit status.
int ReportFailure(base::Text program, print::Printer& errors, const Reason& reason) {
  errors.Echo(program).Text(": ").Text(reason.words).Char('\n').Flush();
  return reason.exit_status;
}

// Text on the standard output; a write error gives its own status and a line on
// the error output.
int Finish(base::Text program, print::Printer& out, print::Printer& errors, int status) {
  if (out.Flush()) return status;
  return ReportFailure(program, errors, ReasonOf(Error::OutputFailed));
}

}  // namespace

int RunPatcher(base::Text program, base::Span<const base::Text> arguments, platform::ByteFiles& files,
               platform::InputStream& input, platform::OutputStream& output,
               platform::OutputStream& error_output) {
  print::Printer out(output);
  print::Printer errors(error_output);
  // An option counts only as the sole argument: "--help x" falls through to the wrong command line
  // below.
  if (arguments.size() == 1 && (arguments[0] == "-h" || arguments[0] == "--help")) {
    out.Text(kUsageStart).Decimal(kMaxLineLength).Text(kUsageEnd);
    // The table is printed while the arguments are evaluated, so it is in the printer before
    // Finish flushes.
    return Finish(program, PrintExitStatuses(out), errors, kSucceeded);
  }
  if (arguments.size() == 1 && (arguments[0] == "-V" || arguments[0] == "--version")) {
    return Finish(program, print::PrintVersion(out, "tintbay.ovl"), errors, kSucceeded);
  }
  // A leading '-' marks an unknown option, never a file name, so "-x" ends with status 2 before
  // any file is loaded.
  if (arguments.size() != 1 || arguments[0].starts_with('-')) {
    errors.Echo(program).Text(": expects one file name (try --help)\n").Flush();
    return kWrongCommandLine;
  }
  // The session writes the error lines of its own failures, so only the status is left to pass on.
  const int status = RunSession(program, arguments[0], files, input, out, errors);
  return Finish(program, out, errors, status);
}

int ReportOutOfMemory(base::Text program, platform::OutputStream& error_output) {
  print::Printer errors(error_output);
  // The one reason supplies both the words printed and the status returned.
  return ReportFailure(program, errors, OutOfMemoryReason());
}

}  // namespace patcher
