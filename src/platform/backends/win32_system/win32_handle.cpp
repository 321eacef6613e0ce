#include "platform/backends/win32_system/win32_handle.hpp"

#include <algorithm>

namespace platform {

unsigned long WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (::WriteFile(file, bytes.data(), chunk, &written, nullptr) == 0) return ::GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return 0;
}

}  // namespace platform
