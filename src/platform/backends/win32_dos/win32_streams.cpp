#include "platform/backends/win32_dos/win32_streams.hpp"

#include <windows.h>

#include <algorithm>
#include <string>

namespace platform {

std::ptrdiff_t HandleInput::Read(std::span<char> buffer) {
  DWORD got = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 20));
  if (::ReadFile(handle_, buffer.data(), size, &got, nullptr) != 0) return got;
  return ::GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

bool HandleOutput::Write(std::string_view text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string_view bytes = crlf;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (::WriteFile(handle_, bytes.data(), size, &written, nullptr) == 0 || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace platform
