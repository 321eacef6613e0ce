// tintbay.ovl on Windows: the patcher over the files of the current folder and
// the standard handles. Its arguments are taken as the system gives them, in
// UTF-16, so that any file name reaches it whole.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "patcher/patcher.hpp"
#include "platform/backends/win32_dos/win32_byte_files.hpp"
#include "platform/backends/win32_system/win32_streams.hpp"
#include "platform/backends/win32_system/win32_text.hpp"

int wmain(int argc, wchar_t** argv) {
  const std::vector<std::string> words = platform::NarrowArguments(argc, argv);
  std::string_view program = "tintbay.ovl";
  if (!words.empty()) {
    program = words.front();
    if (const auto slash = program.find_last_of("\\/:"); slash != std::string_view::npos) {
      program.remove_prefix(slash + 1);
    }
  }
  const std::vector<std::string_view> arguments(words.begin() + (words.empty() ? 0 : 1), words.end());
  platform::Win32ByteFiles files;
  platform::HandleInput input(::GetStdHandle(STD_INPUT_HANDLE));
  platform::HandleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE));
  platform::HandleOutput error_output(::GetStdHandle(STD_ERROR_HANDLE));
  return patcher::RunPatcher(program, arguments, files, input, output, error_output);
}
