// tintbay.exe: recolours the aircraft of Flight Simulator 5 from the Windows
// console. Run it in the simulator's folder, beside tintbay.ovl and the aircraft
// files (under DOSBox, the host folder that holds them).
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/program.hpp"
#include "app/select_aircraft.hpp"
#include "platform/backends/win32_console/win32_console.hpp"
#include "platform/backends/win32_dos/console_control.hpp"
#include "platform/backends/win32_dos/directory_lock.hpp"
#include "platform/backends/win32_dos/win32_command_interpreter.hpp"
#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/backends/win32_dos/win32_streams.hpp"
#include "platform/faces/failure.hpp"

namespace {

constexpr std::string_view kUsage =
    "Usage: tintbay\r\n"
    "Recolours the aircraft of Flight Simulator 5.0 and 5.0a: choose an aircraft,\r\n"
    "one of its parts and a colour, and tintbay changes that part's colour byte in\r\n"
    "the aircraft file (sim1.air ... dc9simul.air).\r\n"
    "\r\n"
    "Run it in the simulator's folder, where the aircraft files are, with its\r\n"
    "patcher tintbay.ovl beside them. It needs a console window of 80x25.\r\n"
    "\r\n"
    "Keys: Up and Down move the bar, Enter chooses, F1 starts over at the aircraft\r\n"
    "menu, F10 quits (Shift, Ctrl or Alt with F1 and F10 do the same).\r\n"
    "\r\n"
    "Options: --help shows this text, --version the version.\r\n";

/// Why a second program refuses to start in a folder where one already runs.
constexpr std::string_view kAnotherInstance = "another tintbay is running in this directory";

void Print(DWORD handle, std::string_view text) {
  platform::HandleOutput(::GetStdHandle(handle)).Write(text);
}

int Fail(const std::string& what, const std::string& detail, int status) {
  Print(STD_ERROR_HANDLE, "tintbay: " + what + (detail.empty() ? "" : " (" + detail + ")") + "\r\n");
  return status;
}

bool IsConsole(DWORD handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(handle), &mode) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view argument = argc == 2 ? argv[1] : "";
  if (argument == "--help") {
    Print(STD_OUTPUT_HANDLE, kUsage);
    return 0;
  }
  if (argument == "--version") {
    Print(STD_OUTPUT_HANDLE, std::string(app::kTitle) + "\r\n");
    return 0;
  }
  if (argc > 1) return Fail("unknown argument", std::string(argv[1]) + "; try tintbay --help", 2);
  if (!IsConsole(STD_INPUT_HANDLE) || !IsConsole(STD_OUTPUT_HANDLE)) {
    return Fail("not a console", "standard input and output must be the console", 1);
  }

  // Held to the end: a second tintbay in this folder refuses before it takes the
  // console or copies anything.
  const platform::DirectoryLock lock;
  if (lock.busy()) return Fail(std::string(kAnotherInstance), "", 1);

  // Its end tells a close of the window that the clean-up is done.
  const platform::ConsoleControl control;
  platform::Win32FileSystem files;
  platform::Win32CommandInterpreter interpreter;
  std::optional<platform::PlatformFailure> failure;
  int status = 0;
  try {
    platform::Win32Console console(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                   control);
    app::Machine machine(console, console, interpreter, files);
    try {
      status = app::RunProgram(machine);
    } catch (const platform::PlatformFailure& error) {
      failure = error;
    } catch (const platform::TerminationRequest& request) {
      // Ctrl+C or the window closed: clean up as the quit sequence does.
      app::LeaveScreenForReport(machine);
      app::RemoveTemporaryFiles(files);
      status = 128 + request.signal_number;
    }
  } catch (const platform::ConsoleError& error) {
    return Fail(error.what(), "", 1);
  }
  // The console is restored by now, so the report stands on a sane screen.
  if (failure) {
    return Fail(std::string(platform::FailureWords(failure->failure())),
                failure->subject() + (failure->detail().empty() ? "" : ": " + failure->detail()), 1);
  }
  return status;
}
