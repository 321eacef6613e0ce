#include "platform/backends/posix_system/signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/system_errors.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

namespace {

// A signal handler can reach nothing but these.
volatile std::sig_atomic_t g_termination_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_stop_requested = 0;
volatile std::sig_atomic_t g_continued = 0;
int g_wake_pipe[2] = {-1, -1};
StopHandler* g_stop_handler = nullptr;

constexpr std::array<int, 7> kWatched = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGWINCH, SIGTSTP, SIGCONT};
std::array<struct sigaction, kWatched.size()> g_previous{};
std::array<bool, kWatched.size()> g_installed{};
struct sigaction g_previous_file_size {};

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (signal_number == SIGTSTP) {
    g_stop_requested = 1;
  } else if (signal_number == SIGCONT) {
    g_continued = 1;
  } else if (g_termination_signal == 0) {
    g_termination_signal = signal_number;
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

struct sigaction HandlerAction() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key or a child is woken
  return action;
}

// Takes every wake-up the handler wrote, so that the next wait waits again.
void DrainWakePipe() {
  char buffer[64];
  while (::read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

SignalWatch::SignalWatch(StopHandler* on_stop) {
  if (const int error = OpenPipe(g_wake_pipe); error != 0) {
    throw PlatformFailure(FailureOfOpening(error), "signal pipe", std::strerror(error));
  }
  for (int fd : g_wake_pipe) ::fcntl(fd, F_SETFL, O_NONBLOCK);
  g_stop_handler = on_stop;
  g_stop_requested = 0;
  g_continued = 0;
  const struct sigaction action = HandlerAction();
  for (std::size_t i = 0; i < kWatched.size(); ++i) {
    sigaction(kWatched[i], nullptr, &g_previous[i]);
    if (kWatched[i] == SIGTSTP && (on_stop == nullptr || g_previous[i].sa_handler == SIG_IGN)) continue;
    sigaction(kWatched[i], &action, nullptr);
    g_installed[i] = true;
  }

  // A file-size limit makes the write that passes it fail (EFBIG) instead of
  // killing the program: a start-up copy too big for it is a failed copy.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &g_previous_file_size);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kWatched.size(); ++i) {
    if (g_installed[i]) sigaction(kWatched[i], &g_previous[i], nullptr);
    g_installed[i] = false;
  }
  sigaction(SIGXFSZ, &g_previous_file_size, nullptr);
  g_stop_handler = nullptr;
  for (int& fd : g_wake_pipe) {
    ::close(fd);
    fd = -1;
  }
}

int SignalWatch::wake_fd() const { return g_wake_pipe[0]; }

bool SignalWatch::TakeResize() {
  DrainWakePipe();
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

void ThrowIfTerminationRequested() {
  if (g_termination_signal != 0) throw TerminationRequest{g_termination_signal};
}

void WaitForReadable(int fd) {
  pollfd ready[2] = {{fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
  const nfds_t count = g_wake_pipe[0] >= 0 ? 2 : 1;
  if (::poll(ready, count, -1) > 0 && count == 2 && (ready[1].revents & POLLIN) != 0) DrainWakePipe();
  StopIfRequested();
}

void StopIfRequested() {
  if (g_stop_requested != 0) {
    g_stop_requested = 0;
    if (g_stop_handler != nullptr) g_stop_handler->BeforeStop();
    // The stop itself is the default action of the same signal, so that the shell
    // sees the program stopped by Ctrl+Z; the program carries on here when continued.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &default_action, &ours);
    ::raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    // An orphaned process group is not stopped: the terminal is taken over again all the same.
    g_continued = 1;
  }
  if (g_continued != 0) {
    g_continued = 0;
    if (g_stop_handler != nullptr) g_stop_handler->AfterContinue();
  }
}

}  // namespace platform
