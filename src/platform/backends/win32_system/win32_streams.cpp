#include "platform/backends/win32_system/win32_streams.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/faces/utf8.hpp"

namespace platform {

namespace {

// The bytes of `text` in UTF-16 on the console `console`, each LF as CR LF, a few
// characters at a time through buffers on the stack.
bool WriteToConsole(HANDLE console, std::string_view text) {
  char narrow[1024];
  wchar_t wide[sizeof narrow];  // no UTF-8 byte gives more than one UTF-16 unit
  while (!text.empty()) {
    std::size_t used = 0;
    // Whole characters only: one cut in two would show as two wrong ones.
    for (std::size_t length = CharacterLength(text); length > 0 && used + length + 1 <= sizeof narrow;
         length = CharacterLength(text)) {
      if (text.front() == '\n') narrow[used++] = '\r';
      std::copy_n(text.begin(), length, narrow + used);
      used += length;
      text.remove_prefix(length);
    }
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, narrow, static_cast<int>(used), wide,
                                            static_cast<int>(sizeof narrow));
    for (int done = 0; done < count;) {
      DWORD written = 0;
      if (::WriteConsoleW(console, wide + done, static_cast<DWORD>(count - done), &written, nullptr) == 0 ||
          written == 0) {
        return false;
      }
      done += static_cast<int>(written);
    }
  }
  return true;
}

}  // namespace

std::ptrdiff_t HandleInput::Read(std::span<char> buffer) {
  DWORD got = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 20));
  if (::ReadFile(handle_, buffer.data(), size, &got, nullptr) != 0) return got;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

HandleOutput::HandleOutput(void* handle) : handle_(handle) {
  DWORD mode = 0;
  console_ = ::GetConsoleMode(handle, &mode) != 0;
}

bool HandleOutput::Write(std::string_view text) {
  // Each LF goes out as CR LF, through a buffer on the stack: writing allocates
  // nothing, so that it never fails for want of memory.
  if (console_) return WriteToConsole(handle_, text);
  char buffer[4096];
  std::size_t used = 0;
  for (char c : text) {
    if (used + 2 > sizeof buffer) {
      if (WriteAll(handle_, std::string_view(buffer, used)) != 0) return false;
      used = 0;
    }
    if (c == '\n') buffer[used++] = '\r';
    buffer[used++] = c;
  }
  return WriteAll(handle_, std::string_view(buffer, used)) == 0;
}

}  // namespace platform
