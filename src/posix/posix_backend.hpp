// What a POSIX system gives tintbay's entry besides the services: the lock of
// the directory, the watch on the signals that end the program, the terminal
// through terminfo and its colour samples, and the patcher installed with the
// program.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "entry/backend.hpp"
#include "entry/installed_patcher.hpp"
#include "entry/system_words.hpp"
#include "platform/backends/posix_system/directory_lock.hpp"
#include "platform/backends/posix_system/signals.hpp"
#include "platform/backends/posix_system/stack_limit.hpp"
#include "platform/backends/posix_terminal/terminal.hpp"
#include "platform/backends/posix_terminal/terminal_swatches.hpp"

namespace entry {

class PosixBackend final : public Backend {
 public:
  explicit PosixBackend(const SystemServices& given) : Backend(given, kPosixWords) {}

  std::string InstalledPatcher() override { return entry::InstalledPatcher(); }
  std::unique_ptr<platform::Swatches> OutputSwatches() override {
    return platform::TerminalSwatches::Of(STDOUT_FILENO, std::getenv("TERM"), std::getenv("NO_COLOR"));
  }
  std::unique_ptr<Guard> LockDirectory() override { return GuardUnlessBusy<platform::DirectoryLock>(); }
  std::unique_ptr<Guard> WatchTermination() override { return MakeGuard<platform::SignalWatch>(); }
  std::string WhyNoTerminal() override { return platform::WhyNotATerminal(STDIN_FILENO, STDOUT_FILENO); }
  /// The limit that `ulimit -s` sets, against what the environment, the loader and
  /// the frames so far have taken of it.
  std::string WhyTooLittleStack(std::size_t need) override {
    const auto stack = platform::MainStackLimit();
    if (!stack || stack->limit >= stack->used + need) return {};
    return "limit " + std::to_string(stack->limit >> 10) + " KiB, " +
           std::to_string((stack->used + need + 1023) >> 10) + " KiB needed";
  }

  /// The terminal of the standard input and output, of the type $TERM names.
  TakenTerminal TakeTerminal() override {
    auto guard =
        std::make_unique<GuardOf<platform::Terminal>>(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
    platform::Terminal& terminal = guard->kept;
    return {std::move(guard), terminal, terminal, terminal.assumption()};
  }
};

}  // namespace entry
