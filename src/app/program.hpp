// The program's flow: start-up, the passes through the three menus and the
// patch job, F1 and F10, and the quit sequence.
//
// How a press of F1 travels. The keyboard backend decodes the key when it next
// reads its input (a menu's key read, or interception switched on again after a
// command line) and applies the one interception rule of the keyboard face: the
// press goes to the interceptor, `FunctionKeys::Intercept`, which marks it pending
// and takes it out of the input. The key read that saw it returns no key, and the
// console reaches a check point at once; so does every drawing operation of the
// screen. Every check point reaches `Machine`, which hands it to
// `FunctionKeys::Reached`: a pending F1 is thrown there as `StartOverSignal`,
// which unwinds whatever was running (a menu, a half-drawn screen) up to
// `RunProgram`, whose loop starts the next pass at the restart point. F10 travels
// the same road as `QuitSignal` and ends in `QuitProgram`.
#pragma once

#include <string>
#include <string_view>

#include "app/function_keys.hpp"
#include "patch/patch_job.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/keyboard.hpp"
#include "screen/console.hpp"
#include "screen/screen_buffer.hpp"

namespace app {

inline constexpr std::string_view kFarewell = "Thanx for using Tintbay by Ostrowvelde";

/// What the program runs on, wired in this one place: every check point of the
/// screen reaches the function keys, which are also the keyboard's interceptor, and
/// the console runs the command lines on the interpreter.
class Machine final : private screen::CheckPoint {
 public:
  /// `probe`, for tests, is reached at every check point just before the function keys.
  Machine(platform::Display& display, platform::Keyboard& keyboard, platform::CommandInterpreter& interpreter,
          platform::FileSystem& file_system, platform::ByteFiles& aircraft_files,
          screen::CheckPoint* probe = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  FunctionKeys keys;
  screen::ScreenBuffer screen{this};
  screen::Console console;
  platform::FileSystem& files;
  /// The aircraft files, read to see that each job's byte holds its new value.
  platform::ByteFiles& aircraft;
  /// The path of the patcher installed with the program, as the interpreter is to
  /// read it; empty when there is none.
  std::string installed_patcher;
  /// Where the installed patcher is looked for, in words: "beside tintbay.exe";
  /// empty for nowhere.
  std::string_view installed_place;

 private:
  void Reached() override;

  screen::CheckPoint* probe_;
};

/// The quit sequence: the farewell line on a cleared screen, then "d.exe" and "ff"
/// deleted where present (PatchJob::RemoveFiles). Returns the exit status, 0.
int QuitProgram(Machine& machine, patch::PatchJob& job);

/// Leaves the screen as it is to be seen under an error report: cleared, or with
/// the farewell line when the quit sequence was under way; no press is acted on.
void LeaveScreenForReport(Machine& machine);

/// Runs the program from start-up to the end of the quit sequence and returns its
/// exit status. A failing platform operation, or any other failure, ends it with
/// PlatformFailure, after the temporary files have been deleted (unless the quit
/// sequence's deletions were under way) and the screen has been shown as it is to
/// be left (cleared, or with the farewell line). A request from outside to end
/// (TerminationRequest) deletes the temporary files, clears the screen and
/// returns 128 + its signal number.
int RunProgram(Machine& machine);

}  // namespace app
