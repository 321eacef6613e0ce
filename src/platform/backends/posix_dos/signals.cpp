#include "platform/backends/posix_dos/signals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace platform {

namespace {

// A signal handler can reach nothing but these.
volatile std::sig_atomic_t g_termination_signal = 0;
volatile std::sig_atomic_t g_resized = 0;
int g_wake_pipe[2] = {-1, -1};

constexpr std::array<int, 5> kWatched = {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGWINCH};
std::array<struct sigaction, kWatched.size()> g_previous{};

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGWINCH) {
    g_resized = 1;
  } else if (g_termination_signal == 0) {
    g_termination_signal = signal_number;
  }
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

}  // namespace

SignalWatch::SignalWatch() {
  if (::pipe(g_wake_pipe) != 0) throw std::runtime_error("cannot create the signal pipe");
  for (int fd : g_wake_pipe) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, O_NONBLOCK);
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key or a child is woken
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &action, &g_previous[i]);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kWatched.size(); ++i) sigaction(kWatched[i], &g_previous[i], nullptr);
  for (int& fd : g_wake_pipe) {
    ::close(fd);
    fd = -1;
  }
}

int SignalWatch::wake_fd() const { return g_wake_pipe[0]; }

bool SignalWatch::TakeResize() {
  char buffer[64];
  while (::read(g_wake_pipe[0], buffer, sizeof buffer) > 0) {
  }
  const bool resized = g_resized != 0;
  g_resized = 0;
  return resized;
}

void ThrowIfTerminationRequested() {
  if (g_termination_signal != 0) throw TerminationRequest{g_termination_signal};
}

}  // namespace platform
