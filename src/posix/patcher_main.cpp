// tintbay.ovl on POSIX systems: the patcher over the files of the current
// directory and the descriptors 0, 1 and 2.
#include <csignal>
#include <cstring>
#include <string_view>
#include <vector>

#include "patcher/patcher.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_system/posix_streams.hpp"

int main(int argc, char** argv) {
  // Past a file size limit a write fails, and the file stays as it was.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string_view program = "tintbay.ovl";
  if (argc > 0) {
    const char* slash = std::strrchr(argv[0], '/');
    program = slash != nullptr ? slash + 1 : argv[0];
  }
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  platform::PosixByteFiles files;
  platform::DescriptorInput input(0);
  platform::DescriptorOutput output(1);
  platform::DescriptorOutput error_output(2);
  return patcher::RunPatcher(program, arguments, files, input, output, error_output);
}
