// What Windows gives tintbay's entry besides the services: the lock of the
// folder, the watch on the console's requests to end, the console and its colour
// samples, the patcher beside tintbay.exe, and the wait for a key that keeps a
// refusal or a failure readable in a console window of the program's own.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "entry/backend.hpp"
#include "entry/installed_patcher.hpp"
#include "entry/system_words.hpp"
#include "platform/backends/win32_console/console_swatches.hpp"
#include "platform/backends/win32_console/console_window.hpp"
#include "platform/backends/win32_console/win32_console.hpp"
#include "platform/backends/win32_system/console_control.hpp"
#include "platform/backends/win32_system/directory_lock.hpp"

namespace entry {

/// What a console window of the program's own shows below the report.
inline constexpr std::string_view kPressAnyKey = "Press any key to close this window.";

class WindowsBackend final : public Backend {
 public:
  /// `window`: the console's window, for a start by double-click.
  WindowsBackend(const SystemServices& given, platform::ConsoleWindow& window)
      : Backend(given, kWindowsWords), window_(window) {}

  std::string InstalledPatcher() override { return entry::InstalledPatcher(); }
  std::unique_ptr<platform::Swatches> OutputSwatches() override {
    return platform::ConsoleSwatches::Of(::GetStdHandle(STD_OUTPUT_HANDLE), std::getenv("NO_COLOR"));
  }
  std::unique_ptr<Guard> LockDirectory() override { return GuardUnlessBusy<platform::DirectoryLock>(); }
  std::unique_ptr<Guard> WatchTermination() override { return MakeGuard<platform::ConsoleControl>(); }
  std::string WhyNoTerminal() override {
    return platform::WhyNotAConsole(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE));
  }

  /// The console of the standard handles, with its own watch for requests to end.
  TakenTerminal TakeTerminal() override {
    auto guard = std::make_unique<GuardOf<Console>>();
    platform::Win32Console& console = guard->kept.console;
    return {std::move(guard), console, console, {}};
  }

  /// Started by a double-click, the program has a console window of its own,
  /// which closes as it ends: there it waits for a key first.
  void KeepReportOnScreen() override {
    if (window_.IsOwn()) window_.WaitForKey(kPressAnyKey);
  }

 private:
  struct Console {
    // Its end tells a closed window that the clean-up is done, so it ends last.
    platform::ConsoleControl control;
    platform::Win32Console console{::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                   control};
  };

  platform::ConsoleWindow& window_;
};

}  // namespace entry
