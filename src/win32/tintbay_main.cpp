// tintbay.exe: recolours the aircraft of Flight Simulator 5 from the Windows
// console. Run it in the simulator's folder, where the aircraft files are (under
// DOSBox, the host folder that holds them), with tintbay.ovl there or beside it.
// Its arguments are taken as the system gives them, in UTF-16, so that any name
// reaches it whole.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "entry/memory_reserve.hpp"
#include "entry/run_tintbay.hpp"
#include "platform/backends/win32_console/console_window.hpp"
#include "platform/backends/win32_dos/win32_byte_files.hpp"
#include "platform/backends/win32_dos/win32_command_interpreter.hpp"
#include "platform/backends/win32_dos/win32_file_system.hpp"
#include "platform/backends/win32_system/win32_streams.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "win32/win32_backend.hpp"

int wmain(int argc, wchar_t** argv) {
  platform::Win32FileSystem files;
  platform::Win32ByteFiles byte_files;
  platform::Win32CommandInterpreter interpreter(&files);
  platform::HandleInput input(::GetStdHandle(STD_INPUT_HANDLE));
  platform::HandleOutput output(::GetStdHandle(STD_OUTPUT_HANDLE));
  platform::HandleOutput error_output(::GetStdHandle(STD_ERROR_HANDLE));
  platform::Win32ConsoleWindow window;
  entry::WindowsBackend backend({files, byte_files, interpreter, input, output, error_output}, window);
  return entry::RunWithMemoryReserve(backend, [&] {
    const base::Vector<base::String> words = platform::NarrowArguments(argc, argv);
    const std::vector<std::string_view> arguments(words.begin() + (words.empty() ? 0 : 1), words.end());
    return entry::RunTintbay(arguments, backend);
  });
}
