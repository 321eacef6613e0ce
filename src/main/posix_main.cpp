// tintbay: recolours the aircraft of Flight Simulator 5 from the terminal. Run it
// in the simulator's directory, beside tintbay.ovl and the aircraft files.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "app/function_keys.hpp"
#include "app/program.hpp"
#include "app/select_aircraft.hpp"
#include "main/installed_patcher.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_dos/signals.hpp"
#include "platform/backends/posix_terminal/terminal.hpp"
#include "platform/faces/failure.hpp"
#include "screen/console.hpp"
#include "screen/screen_buffer.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tintbay\n"
    "Recolours the aircraft of Flight Simulator 5.0 and 5.0a: choose an aircraft,\n"
    "one of its parts and a colour, and tintbay changes that part's colour byte in\n"
    "the aircraft file (sim1.air ... dc9simul.air).\n"
    "\n"
    "Run it in the simulator's directory, where the aircraft files are, with its\n"
    "patcher tintbay.ovl beside them. It needs a terminal of at least 80x25.\n"
    "\n"
    "Keys: Up and Down move the bar, Enter chooses, F1 starts over at the aircraft\n"
    "menu, F10 quits (Shift, Ctrl or Alt with F1 and F10 do the same).\n"
    "\n"
    "Options: --help shows this text, --version the version.\n";

int Fail(const std::string& what, const std::string& detail, int status) {
  std::cerr << "tintbay: " << what << (detail.empty() ? "" : " (" + detail + ")") << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << app::kTitle << "\n";
    return 0;
  }
  if (argc > 1) return Fail("unknown argument", std::string(argv[1]) + "; try tintbay --help", 2);
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return Fail("not a terminal", "standard input and output must be a terminal", 1);
  }

  platform::PosixFileSystem files;
  platform::PosixCommandInterpreter interpreter;
  std::optional<platform::PlatformFailure> failure;
  std::string assumption;  // of the terminal type, told once the terminal is restored
  int status = 0;
  try {
    platform::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
    assumption = terminal.assumption();
    app::Machine machine(terminal, terminal, interpreter, files);
    machine.installed_patcher = entry::InstalledPatcher();
    try {
      status = app::RunProgram(machine);
    } catch (const platform::PlatformFailure& error) {
      failure = error;
    } catch (const platform::TerminationRequest& request) {
      // Asked to end by a signal: clean up as the quit sequence does.
      app::LeaveScreenForReport(machine);
      app::RemoveTemporaryFiles(files);
      status = 128 + request.signal_number;
    }
  } catch (const platform::TerminalError& error) {
    return Fail(error.what(), "", 1);
  }
  // The terminal is restored by now, so the report stands on a sane screen.
  if (!assumption.empty()) Fail(assumption, "", 0);
  if (failure)
    return Fail(std::string(platform::FailureWords(failure->failure())),
                failure->subject() + (failure->detail().empty() ? "" : ": " + failure->detail()), 1);
  return status;
}
