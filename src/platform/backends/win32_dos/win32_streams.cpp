#include "platform/backends/win32_dos/win32_streams.hpp"

#include <windows.h>

#include <algorithm>

namespace platform {

namespace {

// `bytes`, a buffer's worth, written whole.
bool WriteWhole(void* handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    if (::WriteFile(handle, bytes.data(), size, &written, nullptr) == 0 || written == 0) return false;
    bytes.remove_prefix(written);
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

bool HandleOutput::Write(std::string_view text) {
  // Each LF goes out as CR LF, through a buffer on the stack: writing allocates
  // nothing, so that it never fails for want of memory.
  char buffer[4096];
  std::size_t used = 0;
  for (char c : text) {
    if (used + 2 > sizeof buffer) {
      if (!WriteWhole(handle_, std::string_view(buffer, used))) return false;
      used = 0;
    }
    if (c == '\n') buffer[used++] = '\r';
    buffer[used++] = c;
  }
  return WriteWhole(handle_, std::string_view(buffer, used));
}

}  // namespace platform
