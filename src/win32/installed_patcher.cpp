#include "entry/installed_patcher.hpp"

#include <windows.h>

#include <string>

#include "platform/backends/win32_system/win32_text.hpp"

namespace entry {

std::string InstalledPatcherOf(std::string_view program_path) {
  // TINTBAY_INSTALLED_PATCHER: the patcher's file name; the archive puts it
  // beside the program.
  const std::size_t separator = program_path.find_last_of("\\/");
  std::string patcher(program_path.substr(0, separator == std::string_view::npos ? 0 : separator + 1));
  patcher += TINTBAY_INSTALLED_PATCHER;
  const DWORD attributes = ::GetFileAttributesW(platform::Widen(patcher).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
  return patcher;
}

std::string InstalledPatcher() {
  // The longest path the system has is 32,767 characters; a name cut short
  // fills the buffer to its end.
  std::wstring program(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    if (length == 0) return {};
    if (length < program.size()) {
      program.resize(length);
      return InstalledPatcherOf(platform::Narrow(program));
    }
    if (program.size() > 32767) return {};
    program.resize(program.size() * 2);
  }
}

}  // namespace entry
