#include "platform/backends/win32_system/win32_streams.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/backends/win32_system/win32_handle.hpp"

namespace platform {

std::ptrdiff_t HandleInput::Read(std::span<char> buffer) {
  DWORD got = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 20));
  if (::ReadFile(handle_, buffer.data(), size, &got, nullptr) != 0) return got;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool HandleOutput::Write(std::string_view text) {
  // Each LF goes out as CR LF, through a buffer on the stack: writing allocates
  // nothing, so that it never fails for want of memory.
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
