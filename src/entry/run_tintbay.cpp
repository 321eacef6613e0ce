#include "entry/run_tintbay.hpp"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "app/program.hpp"
#include "cli/command_line.hpp"
#include "platform/faces/failure.hpp"
#include "print/printer.hpp"

namespace entry {

namespace {

// Every line of the entry's own: what it tells may hold names from outside (a
// file name, TERM), which are echoed so that the terminal shows them as text.
void WriteLine(Backend& backend, std::string_view what) {
  print::Printer line(backend.services.error_output);
  line.Text("tintbay: ").Echo(what).Char('\n').Flush();
}

// Tells on the error output why the program refuses or failed, "tintbay: WHAT";
// returns the exit status 1. Every refusal and failure of the entry ends here.
int Report(Backend& backend, std::string_view what) {
  WriteLine(backend, what);
  return 1;
}

int ReportAnotherInstance(Backend& backend) {
  return Report(backend, std::string(kAnotherInstance) + std::string(backend.words.directory));
}

// The options, which need no terminal: the files and the interpreter as the
// menus use them.
int RunOptions(const cli::Request& request, Backend& backend) {
  const SystemServices& services = backend.services;
  // --set and --apply write "d.exe" and "ff" as the menus do, so before they read
  // an aircraft file they take the directory's lock that keeps one tintbay to a
  // directory; a request to end then only ends the job's wait, so that the
  // temporary files are removed. Both are held to the end.
  std::unique_ptr<Guard> lock;
  std::unique_ptr<Guard> watch;
  const auto begin_change = [&] {
    lock = backend.LockDirectory();
    if (!lock) {
      ReportAnotherInstance(backend);
      return false;
    }
    watch = backend.WatchTermination();
    return true;
  };
  // Samples of the colours where the output shows them, looked for only where
  // colours are printed; the installed patcher only where a job may need it.
  const auto swatches = cli::PrintsColours(request) ? backend.OutputSwatches() : nullptr;
  const std::string installed_patcher =
      cli::ChangesFiles(request) ? backend.InstalledPatcher() : std::string();
  const cli::Services options{services.byte_files, services.files,    services.interpreter,
                              services.input,      installed_patcher, backend.words.installed_patcher,
                              begin_change};
  return cli::RunRequest(request, options, backend.words, services.output, swatches.get(),
                         services.error_output);
}

// The menus on the terminal, which is given back before this returns. `note`
// gets what the terminal has to tell after the end.
int RunMenus(Backend& backend, std::string& note) {
  // Held to the end: a second tintbay in this directory refuses before it takes
  // the terminal or copies anything.
  const auto lock = backend.LockDirectory();
  if (!lock) return ReportAnotherInstance(backend);
  const TakenTerminal terminal = backend.TakeTerminal();
  note = terminal.note;
  app::Machine machine(terminal.display, terminal.keyboard, backend.services.interpreter,
                       backend.services.files, backend.services.byte_files);
  machine.installed_patcher = backend.InstalledPatcher();
  machine.installed_place = backend.words.installed_patcher;
  return app::RunProgram(machine);
}

// The stack the program takes beyond what it holds when it starts, with a quarter
// as much again to spare or more: the options (--set with its patcher, about 32
// KiB at -O3), and the menus, whose terminfo library reads its entry into buffers
// on the stack (about 116 KiB in all).
constexpr std::size_t kOptionsStack = std::size_t{40} << 10;
constexpr std::size_t kMenusStack = std::size_t{160} << 10;

// Tells that the stack is too small, "tintbay: Out of memory (stack: WHY)", with
// no more of the stack than the words themselves; returns the exit status 1.
int ReportTooLittleStack(Backend& backend, const std::string& why) {
  const platform::PlatformFailure failure(platform::Failure::OutOfMemory, "stack", why);
  backend.services.error_output.Write("tintbay: " + std::string(failure.what()) + "\n");
  return 1;
}

// Whether the program ends on the words of what went wrong: every status but 0,
// all went well, and 128 + N, ended from outside by signal N (Ctrl+C, a closed
// window).
bool EndsOnAReport(int status) { return status != 0 && status < 128; }

// RunTintbay for `request` but for the stack and what is kept on screen. Never
// inlined: the stack its frame takes is counted in what the program needs, not in
// what it held when it asked.
[[gnu::noinline]] int RunToTheEnd(const cli::Request& request, Backend& backend) {
  if (request.action != cli::Action::Menus) {
    try {
      return RunOptions(request, backend);
    } catch (const std::exception& error) {  // no descriptor for the lock or the signal pipe, no memory
      return Report(backend, platform::FailureOf(error).what());
    }
  }
  if (const std::string why = backend.WhyNoTerminal(); !why.empty()) return Report(backend, why);

  std::optional<platform::PlatformFailure> failure;
  std::string note;
  int status = 0;
  try {
    status = RunMenus(backend, note);
  } catch (const platform::TerminalRefused& refused) {
    return Report(backend, refused.what());
  } catch (const std::exception& error) {
    // RunProgram has left the screen and the files as they are to be left; a
    // failure before it (no descriptor for the lock or the signal pipe, no memory)
    // ends before anything was taken over or copied.
    failure = platform::FailureOf(error);
  } catch (...) {
    failure = platform::PlatformFailure(platform::Failure::IllegalFunctionCall, "", "unknown failure");
  }
  // The terminal is given back by now, so the note and the report stand on a sane screen.
  if (!note.empty()) WriteLine(backend, note);
  if (failure) return Report(backend, failure->what());
  return status;
}

}  // namespace

int RunTintbay(std::span<const std::string_view> arguments, Backend& backend) {
  const cli::Request request = cli::ParseArguments(arguments, backend.words);
  // A stack too small would end the program in a crash somewhere on its way, a
  // file half made or the terminal not given back: it is told before anything.
  const std::string why =
      backend.WhyTooLittleStack(request.action == cli::Action::Menus ? kMenusStack : kOptionsStack);
  const int status = why.empty() ? RunToTheEnd(request, backend) : ReportTooLittleStack(backend, why);
  if (EndsOnAReport(status)) backend.KeepReportOnScreen();
  return status;
}

}  // namespace entry
