/*
 * Forks a child for work that lowers limits or changes signal handling, and carries the result
 * back to the test process. InChild has only the exit status for that, so its body answers yes or
 * no; RunInChild sends a tagged text through a pipe, because an outcome holds words too.
 * LeaveDescriptors and LimitFileSize change the process that calls them and lower the hard limit
 * with the soft one, so they belong inside such a child.
 */
#include "posix_test_support.hpp"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/signals.hpp"

namespace testing_support {

using platform::CommandOutcome;
using platform::Failure;
using platform::PlatformFailure;
using platform::PosixCommandInterpreter;
using platform::SignalWatch;
using platform::WriteAll;

std::vector<std::string> Entries() {
  std::vector<std::string> names;
  DIR* dir = ::opendir(".");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

bool InChild(const std::function<bool()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(2);
    // Stays false when the body throws, so an exception ends as status 1; _exit then leaves
    // without running the destructors of the test's own objects.
    bool ok = false;
    try {
      ok = body();
    } catch (...) {
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) ADD_FAILURE() << "the child died of signal " << WTERMSIG(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The undefined-behaviour sanitizer checks an object's type through a pipe of its
// own the first time it meets the type: a failure thrown and caught beforehand
// lets it know PlatformFailure while there are descriptors.
void LeaveDescriptors(int free) {
  try {
    throw PlatformFailure(Failure::TooManyFiles, "");
  } catch (const PlatformFailure& known) {
    EXPECT_EQ(known.failure(), Failure::TooManyFiles);
  }
  // dup takes the lowest free number, and the limit is one above the highest number allowed: with
  // 5 the lowest and `free` 2, the limit of 7 leaves 5 and 6.
  const int lowest = ::dup(0);
  ::close(lowest);
  const rlimit limit = {static_cast<rlim_t>(lowest + free), static_cast<rlim_t>(lowest + free)};
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

void LimitFileSize(rlim_t bytes, bool kill) {
  ::signal(SIGXFSZ, kill ? SIG_DFL : SIG_IGN);
  const rlimit limit = {bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

ChildRun RunInChild(const std::string& command_line, const std::function<void()>& prepare,
                    bool watch_signals) {
  int channel[2];
  if (::pipe(channel) != 0) return {-1, {}, {}};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(2);
    PosixCommandInterpreter interpreter;
    interpreter.Run("");  // known to the sanitizer before `prepare` limits the child (LeaveDescriptors)
    if (prepare) prepare();
    // The first letter tags the report: s or f for an outcome, x for a failure's number. A child
    // killed before it writes leaves the report empty.
    std::string report;
    try {
      std::optional<SignalWatch> watch;
      if (watch_signals) watch.emplace();
      const CommandOutcome outcome = interpreter.Run(command_line);
      report = (outcome.succeeded ? "s" : "f") + outcome.reason;
    } catch (const PlatformFailure& failure) {
      report = "x" + std::to_string(static_cast<int>(failure.failure()));
    }
    WriteAll(channel[1], report);
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string report;
  char buffer[256];
  // The pipe is emptied before waitpid: a child whose report is larger than the pipe holds would
  // otherwise block in its write and never end.
  for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    report.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ChildRun run;
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  if (report.starts_with("x")) run.failure = static_cast<Failure>(std::stoi(report.substr(1)));
  if (report.starts_with("s") || report.starts_with("f"))
    run.outcome = {report[0] == 's', report.substr(1), std::nullopt};
  return run;
}

}  // namespace testing_support
