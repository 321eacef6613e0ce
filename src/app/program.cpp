#include "app/program.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "app/select_aircraft.hpp"
#include "catalogue/aircraft_catalogue.hpp"
#include "catalogue/select_part.hpp"
#include "patch/patch_request.hpp"
#include "patch/run_patch_job.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"

namespace app {

namespace {

void RemoveAtQuit(Machine& machine, std::string_view name) {
  if (machine.files.Remove(name) == platform::RemoveResult::Refused) {
    throw platform::PlatformFailure(platform::Failure::PathFileAccess, std::string(name), "cannot delete");
  }
}

// One pass, from the restart point to the end of its patch job. Its choices live
// in these locals only, so a restart (an exception) drops them all.
// `install` is the outcome of the start-up copy.
std::optional<patch::FailedJob> RunPass(Machine& machine, const platform::CommandOutcome& install,
                                        std::optional<patch::FailedJob> last_failure) {
  machine.keys.Arm(platform::HotKey::F1);
  const int aircraft_number = SelectAircraft(machine.console, last_failure ? &*last_failure : nullptr);
  const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(aircraft_number);
  const int part_number = catalogue::SelectPart(machine.console, aircraft);
  std::optional<patch::FailedJob> failed =
      patch::RunPatchJob(machine.console, machine.files, aircraft.aircraft_file,
                         catalogue::PartOf(aircraft, part_number).address_text);
  NameTheCopysFailure(failed, install);
  return failed;
}

}  // namespace

Machine::Machine(platform::Display& display, platform::Keyboard& keyboard,
                 platform::CommandInterpreter& interpreter, platform::FileSystem& file_system,
                 screen::CheckPoint* probe)
    : console(screen, display, keyboard, interpreter), files(file_system), probe_(probe) {
  keyboard.SetInterceptor(&keys);
}

void Machine::Reached() {
  if (probe_ != nullptr) probe_->Reached();
  keys.Reached();
}

std::string InstallCommand(platform::FileSystem& files, std::string_view installed_patcher) {
  // The simulator's own directory ships the patcher; that copy comes first. An
  // installed one is quoted because its path may hold blanks.
  std::string line = "Copy ";
  if (installed_patcher.empty() || files.Present(kShippedPatcher)) {
    line += kShippedPatcher;
  } else {
    line += '"';
    line += installed_patcher;
    line += '"';
  }
  line += ' ';
  line += patch::kPatcherCopy;
  line += " >nul";
  return line;
}

platform::CommandOutcome InstallPatcher(platform::CommandInterpreter& interpreter,
                                        platform::FileSystem& files, std::string_view installed_patcher) {
  return interpreter.Run(InstallCommand(files, installed_patcher));
}

void NameTheCopysFailure(std::optional<patch::FailedJob>& failed, const platform::CommandOutcome& install) {
  if (failed && !install.succeeded) failed->reason = patch::NoticeReason(install.reason);
}

int QuitProgram(Machine& machine) {
  machine.keys.BeginQuit();
  screen::ScreenBuffer& screen = machine.screen;
  screen.SetColours(15, 0);
  screen.Clear();
  screen.WriteLine(kFarewell);
  machine.console.Show();
  for (std::string_view name : patch::kTemporaryFiles) RemoveAtQuit(machine, name);
  return 0;
}

int RunProgram(Machine& machine) {
  try {
    // Nothing is drawn before the copy, so nothing is shown: the terminal keeps what
    // it showed until the main screen comes.
    const platform::CommandOutcome install =
        machine.console.RunUnshown(InstallCommand(machine.files, machine.installed_patcher));
    machine.keys.Arm(platform::HotKey::F10);
    std::optional<patch::FailedJob> last_failure;
    try {
      for (;;) {
        // The notice of a failed job belongs to the next main screen only, even
        // when that screen is abandoned half drawn.
        try {
          last_failure = RunPass(machine, install, std::exchange(last_failure, std::nullopt));
        } catch (const StartOverSignal&) {
        }
      }
    } catch (const QuitSignal&) {
    }
    return QuitProgram(machine);
  } catch (const platform::TerminationRequest& request) {
    // Asked to end from outside (a signal, a closed window): clean up as the quit
    // sequence does, without its farewell.
    LeaveScreenForReport(machine);
    RemoveTemporaryFiles(machine.files);
    return 128 + request.signal_number;
  } catch (const std::exception& error) {
    // The report comes after the terminal is restored. A failure of the quit
    // sequence leaves the files as that sequence left them.
    const bool quitting = machine.keys.quitting();
    LeaveScreenForReport(machine);
    if (!quitting) RemoveTemporaryFiles(machine.files);
    throw platform::FailureOf(error);
  }
}

void LeaveScreenForReport(Machine& machine) {
  if (!machine.keys.quitting()) {
    machine.keys.BeginQuit();  // so that the screen operations below act on no press
    machine.screen.SetColours(7, 0);
    machine.screen.Clear();
  }
  machine.console.Show();
}

void RemoveTemporaryFiles(platform::FileSystem& files) {
  for (std::string_view name : patch::kTemporaryFiles) files.Remove(name);
}

}  // namespace app
