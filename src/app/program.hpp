// The program's frame: start-up, the passes through the three menus and the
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

#include <optional>
#include <string>
#include <string_view>

#include "app/function_keys.hpp"
#include "patch/run_patch_job.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/display.hpp"
#include "platform/faces/file_system.hpp"
#include "platform/faces/keyboard.hpp"
#include "screen/console.hpp"
#include "screen/screen_buffer.hpp"

namespace app {

inline constexpr std::string_view kFarewell = "Thanx for using Tintbay by Ostrowvelde";
/// The patcher as it ships beside the aircraft files, and the start-up copy made from it.
inline constexpr std::string_view kShippedPatcher = "tintbay.ovl";
/// Why a second program refuses to start in a directory where one already runs.
inline constexpr std::string_view kAnotherInstance = "another tintbay is running in this directory";

/// What the program runs on, wired in this one place: every check point of the
/// screen reaches the function keys, which are also the keyboard's interceptor, and
/// the console runs the command lines on the interpreter.
class Machine final : private screen::CheckPoint {
 public:
  /// `probe`, for tests, is reached at every check point just before the function keys.
  Machine(platform::Display& display, platform::Keyboard& keyboard, platform::CommandInterpreter& interpreter,
          platform::FileSystem& file_system, screen::CheckPoint* probe = nullptr);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  FunctionKeys keys;
  screen::ScreenBuffer screen{this};
  screen::Console console;
  platform::FileSystem& files;
  /// The path of the patcher installed with the program, as the interpreter is to
  /// read it; empty when there is none.
  std::string installed_patcher;

 private:
  void Reached() override;

  screen::CheckPoint* probe_;
};

/// The start-up copy's command line: "Copy tintbay.ovl d.exe >nul" when the current directory
/// holds "tintbay.ovl" or `installed_patcher` is empty, else the same copy from
/// `installed_patcher`, in double quotes.
std::string InstallCommand(platform::FileSystem& files, std::string_view installed_patcher);

/// Makes "d.exe" through `interpreter` with the command line of InstallCommand and
/// tells how the copy went. A failed copy does not stop the program; it only gives
/// the reason of the jobs that fail then (NameTheCopysFailure). The menus run the
/// same command line on the console without showing it (RunProgram).
platform::CommandOutcome InstallPatcher(platform::CommandInterpreter& interpreter,
                                        platform::FileSystem& files, std::string_view installed_patcher);

/// After a failed start-up copy `install` there is no patcher to run: the copy's
/// failure becomes the reason of a job that `failed`, in place of the missing "d.exe".
void NameTheCopysFailure(std::optional<patch::FailedJob>& failed, const platform::CommandOutcome& install);

/// The quit sequence: the farewell line on a cleared screen, then "d.exe" and "ff"
/// deleted where present. Returns the exit status, 0.
int QuitProgram(Machine& machine);

/// Leaves the screen as it is to be seen under an error report: cleared, or with
/// the farewell line when the quit sequence was under way; no press is acted on.
void LeaveScreenForReport(Machine& machine);

/// Deletes "d.exe" and "ff" where present, passing over any that cannot be deleted.
void RemoveTemporaryFiles(platform::FileSystem& files);

/// Runs the program from start-up to the end of the quit sequence and returns its
/// exit status. A failing platform operation, or any other failure, ends it with
/// PlatformFailure, after the screen has been shown as it is to be left (cleared,
/// or with the farewell line) and, unless the quit sequence was under way, after
/// the temporary files have been deleted. A request from outside to end
/// (TerminationRequest) clears the screen, deletes the temporary files and returns
/// 128 + its signal number.
int RunProgram(Machine& machine);

}  // namespace app
