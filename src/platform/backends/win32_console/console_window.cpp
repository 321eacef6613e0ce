#include "platform/backends/win32_console/console_window.hpp"

#include <windows.h>

#include <string>

#include "platform/backends/win32_console/console_keys.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"

namespace platform {

namespace {

// The console itself, whatever the standard handles were redirected to.
UniqueHandle OpenConsole(const wchar_t* name) {
  return UniqueHandle(::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
}

}  // namespace

unsigned Win32ConsoleWindow::Programs() {
  // The count is returned whole even when it is more than the list holds.
  DWORD programs[4];
  return ::GetConsoleProcessList(programs, 4);
}

void Win32ConsoleWindow::WaitForKey(std::string_view prompt) {
  const UniqueHandle input = OpenConsole(L"CONIN$");
  const UniqueHandle output = OpenConsole(L"CONOUT$");
  if (!input || !output) return;
  // What was typed before the prompt, the keys of the menus among them, is not
  // the answer to it; so the input is dropped before the prompt shows.
  ::FlushConsoleInputBuffer(input.get());
  const std::wstring line = Widen(prompt) + L"\r\n";
  DWORD written = 0;
  ::WriteConsoleW(output.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  INPUT_RECORD record{};
  DWORD read = 0;
  while (::ReadConsoleInputW(input.get(), &record, 1, &read) != 0 && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown != 0 &&
        KeyOfEvent(record.Event.KeyEvent)) {
      return;
    }
  }
}

}  // namespace platform
