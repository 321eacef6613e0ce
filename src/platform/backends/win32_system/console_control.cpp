#include "platform/backends/win32_system/console_control.hpp"

#include <atomic>

namespace platform {

namespace {

// A handler thread can reach nothing but these.
std::atomic<int> g_request{0};
HANDLE g_wake = nullptr;
HANDLE g_cleaned_up = nullptr;

// The system gives a close handler 5 seconds before it ends the program anyway.
constexpr DWORD kCleanUpWaitMs = 4500;

}  // namespace

BOOL WINAPI OnConsoleControl(DWORD event) {
  const bool ends_console =
      event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
  int none = 0;
  g_request.compare_exchange_strong(none, ends_console ? kTerminateSignal : kInterruptSignal);
  ::SetEvent(g_wake);
  if (ends_console) ::WaitForSingleObject(g_cleaned_up, kCleanUpWaitMs);
  return TRUE;
}

ConsoleControl::ConsoleControl() {
  // The events live as long as the program: a handler may still read them after
  // it has been removed.
  if (g_wake == nullptr) g_wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_cleaned_up == nullptr) g_cleaned_up = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_request = 0;
  ::ResetEvent(g_wake);
  ::ResetEvent(g_cleaned_up);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

ConsoleControl::~ConsoleControl() {
  // A close handler that is waiting goes on now and lets the system end the program.
  ReportCleanedUp();
  ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

HANDLE ConsoleControl::wake_event() const { return g_wake; }

void ThrowIfTerminationRequested() {
  if (const int request = g_request.load(); request != 0) throw TerminationRequest{request};
}

void ReportCleanedUp() {
  if (g_cleaned_up != nullptr) ::SetEvent(g_cleaned_up);
}

}  // namespace platform
