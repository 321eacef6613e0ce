// tintbay: recolours the aircraft of Flight Simulator 5 from the terminal. Run it
// in the simulator's directory, beside tintbay.ovl and the aircraft files.
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/function_keys.hpp"
#include "app/program.hpp"
#include "cli/command_line.hpp"
#include "main/installed_patcher.hpp"
#include "platform/backends/posix_dos/directory_lock.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_dos/posix_streams.hpp"
#include "platform/backends/posix_dos/signals.hpp"
#include "platform/backends/posix_terminal/terminal.hpp"
#include "platform/faces/failure.hpp"
#include "screen/console.hpp"
#include "screen/screen_buffer.hpp"

namespace {

int Fail(const std::string& what, const std::string& detail, int status) {
  std::string line = "tintbay: " + what + (detail.empty() ? "" : " (" + detail + ")") + "\n";
  platform::DescriptorOutput(STDERR_FILENO).Write(line);
  return status;
}

// The options, which need no terminal: the files and the interpreter as the
// menus use them, the standard output and error as plain descriptors.
int RunOptions(const cli::Request& request) {
  platform::PosixByteFiles byte_files;
  platform::PosixFileSystem files;
  platform::PosixCommandInterpreter interpreter;
  platform::DescriptorOutput output(STDOUT_FILENO);
  platform::DescriptorOutput error_output(STDERR_FILENO);
  const std::string installed_patcher = entry::InstalledPatcher();
  const cli::Services services{byte_files, files, interpreter, installed_patcher};
  if (request.action != cli::Action::Set) return cli::RunRequest(request, services, output, error_output);

  // --set writes "d.exe" and "ff" as the menus do, so it takes the directory's
  // lock that keeps one tintbay to a directory before anything else.
  const platform::DirectoryLock lock;
  if (lock.busy()) return Fail(std::string(app::kAnotherInstance), "", 1);

  // A signal only ends the job's wait, so that the temporary files are removed.
  const platform::SignalWatch signals;
  return cli::RunRequest(request, services, output, error_output);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const cli::Request command_line = cli::ParseArguments(arguments);
  if (command_line.action != cli::Action::Menus) {
    try {
      return RunOptions(command_line);
    } catch (const std::exception& error) {  // no descriptor for the lock or the signal pipe, no memory
      return Fail(platform::FailureOf(error).what(), "", 1);
    }
  }
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    return Fail("not a terminal", "standard input and output must be a terminal", 1);
  }

  std::optional<platform::PlatformFailure> failure;
  std::string assumption;  // of the terminal type, told once the terminal is restored
  int status = 0;
  try {
    // Held to the end: a second tintbay in this directory refuses before it takes
    // the terminal or copies anything.
    const platform::DirectoryLock lock;
    if (lock.busy()) return Fail(std::string(app::kAnotherInstance), "", 1);

    platform::PosixFileSystem files;
    platform::PosixCommandInterpreter interpreter;
    try {
      platform::Terminal terminal(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
      assumption = terminal.assumption();
      app::Machine machine(terminal, terminal, interpreter, files);
      machine.installed_patcher = entry::InstalledPatcher();
      status = app::RunProgram(machine);
    } catch (const platform::TerminalError& error) {
      return Fail(error.what(), "", 1);
    }
  } catch (const std::exception& error) {
    // RunProgram has left the screen and the files as they are to be left; a
    // failure before it (no descriptor for the lock or the signal pipe, no memory)
    // ends before anything was taken over or copied.
    failure = platform::FailureOf(error);
  } catch (...) {
    failure = platform::PlatformFailure(platform::Failure::IllegalFunctionCall, "", "unknown failure");
  }
  // The terminal is restored by now, so the report stands on a sane screen.
  if (!assumption.empty()) Fail(assumption, "", 0);
  if (failure) return Fail(failure->what(), "", 1);
  return status;
}
