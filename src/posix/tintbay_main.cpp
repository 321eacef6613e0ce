// tintbay: recolours the aircraft of Flight Simulator 5 from the terminal. Run it
// in the simulator's directory, beside tintbay.ovl and the aircraft files.
#include <unistd.h>

#include <string_view>
#include <vector>

#include "entry/memory_reserve.hpp"
#include "entry/run_tintbay.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_dos/posix_command_interpreter.hpp"
#include "platform/backends/posix_dos/posix_file_system.hpp"
#include "platform/backends/posix_system/posix_streams.hpp"
#include "posix/posix_backend.hpp"

int main(int argc, char** argv) {
  platform::PosixFileSystem files;
  platform::PosixByteFiles byte_files;
  platform::PosixCommandInterpreter interpreter(&files);
  platform::DescriptorInput input(STDIN_FILENO);
  platform::DescriptorOutput output(STDOUT_FILENO);
  platform::DescriptorOutput error_output(STDERR_FILENO);
  entry::PosixBackend backend({files, byte_files, interpreter, input, output, error_output});
  return entry::RunWithMemoryReserve(backend, [&] {
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return entry::RunTintbay(arguments, backend);
  });
}
