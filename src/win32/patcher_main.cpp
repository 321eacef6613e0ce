// tintbay.ovl on Windows: the patcher over the files of the current folder and
// the standard handles. Its arguments are taken as the system gives them, in
// UTF-16, so that any file name reaches it whole. Built with the C library alone:
// its runtime (base/runtime.cpp) ends it here when there is no memory.
#include <windows.h>

#include "base/runtime.hpp"
#include "base/string.hpp"
#include "base/text.hpp"
#include "base/vector.hpp"
#include "patcher/patcher.hpp"
#include "platform/backends/win32_dos/win32_byte_files.hpp"
#include "platform/backends/win32_system/win32_streams.hpp"
#include "platform/backends/win32_system/win32_text.hpp"

namespace {

// The name the patcher was started under, for its error lines.
base::Text g_program = "tintbay.ovl";

}  // namespace

[[noreturn]] void base::EndForWantOfMemory() {
  platform::HandleOutput error_output(::GetStdHandle(STD_ERROR_HANDLE));
  ::ExitProcess(static_cast<UINT>(patcher::ReportOutOfMemory(g_program, error_output)));
}

int wmain(int argc, wchar_t** argv) {
  const base::Vector<base::String> words = platform::NarrowArguments(argc, argv);
  if (!words.empty()) {
    base::Text program = words[0];
    if (const size_t slash = program.find_last_of("\\/:"); slash != base::Text::kNowhere) {
      program.remove_prefix(slash + 1);
    }
    g_program = program;
  }
  base::Vector<base::Text> arguments;
  for (size_t i = 1; i < words.size(); ++i) arguments.push_back(words[i]);
  platform::Win32ByteFiles files;
  platform::HandleInput input(::GetStdHandle(STD_INPUT_HANDLE));
  platform::HandleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE));
  platform::HandleOutput error_output(::GetStdHandle(STD_ERROR_HANDLE));
  return patcher::RunPatcher(g_program, arguments, files, input, output, error_output);
}
