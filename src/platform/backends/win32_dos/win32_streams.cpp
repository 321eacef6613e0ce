#include "platform/backends/win32_dos/win32_streams.hpp"

#include <windows.h>

#include <algorithm>

namespace platform {

std::ptrdiff_t HandleInput::Read(std::span<char> buffer) {
  DWORD got = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 20));
  if (::ReadFile(handle_, buffer.data(), size, &got, nullptr) != 0) return got;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool HandleOutput::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (::WriteFile(handle_, bytes.data(), size, &written, nullptr) == 0 || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace platform
