// tintbay.exe: recolours the aircraft of Flight Simulator 5 from the Windows
// console. Run it in the simulator's folder, beside tintbay.ovl and the aircraft
// files (under DOSBox, the host folder that holds them).
#include <windows.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.hpp"
#include "cli/command_line.hpp"
#include "platform/backends/win32_console/win32_console.hpp"
#include "platform/backends/win32_dos/console_control.hpp"
#include "platform/backends/win32_dos/directory_lock.hpp"
#include "platform/backends/win32_dos/win32_byte_files.hpp"
#include "platform/backends/win32_dos/win32_command_interpreter.hpp"
#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/backends/win32_dos/win32_streams.hpp"
#include "platform/faces/failure.hpp"

namespace {

int Fail(const std::string& what, const std::string& detail, int status) {
  platform::HandleOutput(::GetStdHandle(STD_ERROR_HANDLE))
      .Write("tintbay: " + what + (detail.empty() ? "" : " (" + detail + ")") + "\r\n");
  return status;
}

bool IsConsole(DWORD handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(handle), &mode) != 0;
}

// The options, which need no console: the files and the interpreter as the menus
// use them, the standard output and error as plain handles. There is no installed
// patcher on Windows: tintbay.ovl lies in the folder beside the program.
int RunOptions(const cli::Request& request) {
  platform::Win32ByteFiles byte_files;
  platform::Win32FileSystem files;
  platform::Win32CommandInterpreter interpreter;
  platform::HandleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE));
  platform::HandleOutput error_output(::GetStdHandle(STD_ERROR_HANDLE));
  const cli::Services services{byte_files, files, interpreter, ""};
  if (request.action != cli::Action::Set) return cli::RunRequest(request, services, output, error_output);

  // --set writes "d.exe" and "ff" as the menus do, so it takes the folder's lock
  // that keeps one tintbay to a folder before anything else.
  const platform::DirectoryLock lock;
  if (lock.busy()) return Fail(std::string(app::kAnotherInstance), "", 1);

  // Ctrl+C only ends the job's wait, so that the temporary files are removed.
  const platform::ConsoleControl control;
  return cli::RunRequest(request, services, output, error_output);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cli::Request command_line = cli::ParseArguments(arguments);
  if (command_line.action != cli::Action::Menus) {
    try {
      return RunOptions(command_line);
    } catch (const std::exception& error) {  // no memory, no handle
      return Fail(platform::FailureOf(error).what(), "", 1);
    }
  }
  if (!IsConsole(STD_INPUT_HANDLE) || !IsConsole(STD_OUTPUT_HANDLE)) {
    return Fail("not a console", "standard input and output must be the console", 1);
  }

  std::optional<platform::PlatformFailure> failure;
  int status = 0;
  try {
    // Held to the end: a second tintbay in this folder refuses before it takes the
    // console or copies anything.
    const platform::DirectoryLock lock;
    if (lock.busy()) return Fail(std::string(app::kAnotherInstance), "", 1);

    // Its end tells a close of the window that the clean-up is done, so it ends last.
    const platform::ConsoleControl control;
    platform::Win32FileSystem files;
    platform::Win32CommandInterpreter interpreter;
    try {
      platform::Win32Console console(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                     control);
      app::Machine machine(console, console, interpreter, files);
      status = app::RunProgram(machine);
    } catch (const platform::ConsoleError& error) {
      return Fail(error.what(), "", 1);
    }
  } catch (const std::exception& error) {
    // RunProgram has left the screen and the files as they are to be left; a
    // failure before it (no memory) ends before anything was taken over or copied.
    failure = platform::FailureOf(error);
  } catch (...) {
    failure = platform::PlatformFailure(platform::Failure::IllegalFunctionCall, "", "unknown failure");
  }
  // The console is restored by now, so the report stands on a sane screen.
  if (failure) return Fail(failure->what(), "", 1);
  return status;
}
