#include "app/program.hpp"

#include <exception>
#include <optional>
#include <utility>

#include "app/select_aircraft.hpp"
#include "catalogue/aircraft_catalogue.hpp"
#include "catalogue/select_part.hpp"
#include "patch/run_patch_job.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"

namespace app {

namespace {

// One pass, from the restart point to the end of its patch job. Its choices live
// in these locals only, so a restart (an exception) drops them all.
std::optional<patch::FailedJob> RunPass(Machine& machine, patch::PatchJob& job,
                                        std::optional<patch::FailedJob> last_failure) {
  machine.keys.Arm(platform::HotKey::F1);
  const int aircraft_number = SelectAircraft(machine.console, last_failure ? &*last_failure : nullptr);
  const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(aircraft_number);
  const int part_number = catalogue::SelectPart(machine.console, aircraft);
  return patch::RunPatchJob(machine.console, job, aircraft.aircraft_file,
                            catalogue::PartOf(aircraft, part_number).address_text);
}

// The passes, one after the other, until F10.
void RunPasses(Machine& machine, patch::PatchJob& job) {
  std::optional<patch::FailedJob> last_failure;
  try {
    for (;;) {
      // The notice of a failed job belongs to the next main screen only, even
      // when that screen is abandoned half drawn.
      try {
        last_failure = RunPass(machine, job, std::exchange(last_failure, std::nullopt));
      } catch (const StartOverSignal&) {
      }
    }
  } catch (const QuitSignal&) {
  }
}

}  // namespace

Machine::Machine(platform::Display& display, platform::Keyboard& keyboard,
                 platform::CommandInterpreter& interpreter, platform::FileSystem& file_system,
                 platform::ByteFiles& aircraft_files, screen::CheckPoint* probe)
    : console(screen, display, keyboard, interpreter),
      files(file_system),
      aircraft(aircraft_files),
      probe_(probe) {
  keyboard.SetInterceptor(&keys);
}

void Machine::Reached() {
  if (probe_ != nullptr) probe_->Reached();
  keys.Reached();
}

int QuitProgram(Machine& machine, patch::PatchJob& job) {
  machine.keys.BeginQuit();
  screen::ScreenBuffer& screen = machine.screen;
  screen.SetColours(15, 0);
  screen.Clear();
  screen.WriteLine(kFarewell);
  machine.console.Show();
  job.RemoveFiles();
  return 0;
}

int RunProgram(Machine& machine) {
  try {
    // Nothing is drawn before the copy, so nothing is shown: the terminal keeps what
    // it showed until the main screen comes.
    patch::PatchJob job(machine.console, machine.files, machine.aircraft, machine.installed_patcher,
                        machine.installed_place);
    machine.keys.Arm(platform::HotKey::F10);
    RunPasses(machine, job);
    return QuitProgram(machine, job);
  } catch (const platform::TerminationRequest& request) {
    // Asked to end from outside (a signal, a closed window): the job has cleaned up
    // as the quit sequence does; the screen is left without the farewell.
    LeaveScreenForReport(machine);
    return 128 + request.signal_number;
  } catch (const std::exception& error) {
    // The report comes after the terminal is restored. A failure of the quit
    // sequence's deletions leaves the files as they left them.
    LeaveScreenForReport(machine);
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

}  // namespace app
