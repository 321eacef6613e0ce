// tintbay.ovl on POSIX systems: the patcher over the files of the current
// directory and the descriptors 0, 1 and 2. Built with the C library alone: its
// runtime (base/runtime.cpp) ends it here when there is no memory.
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "base/runtime.hpp"
#include "base/text.hpp"
#include "base/vector.hpp"
#include "patcher/patcher.hpp"
#include "platform/backends/posix_dos/posix_byte_files.hpp"
#include "platform/backends/posix_system/posix_streams.hpp"

namespace {

// The name the patcher was started under, for its error lines.
base::Text g_program = "tintbay.ovl";

}  // namespace

[[noreturn]] void base::EndForWantOfMemory() {
  platform::DescriptorOutput error_output(2);
  _exit(patcher::ReportOutOfMemory(g_program, error_output));
}

int main(int argc, char** argv) {
  // Past a file size limit a write fails, and the file stays as it was.
  signal(SIGXFSZ, SIG_IGN);
  if (argc > 0) {
    const char* slash = strrchr(argv[0], '/');
    g_program = slash != nullptr ? slash + 1 : argv[0];
  }
  base::Vector<base::Text> arguments;
  arguments.reserve(argc > 1 ? static_cast<size_t>(argc - 1) : 0);
  for (int i = 1; i < argc; ++i) arguments.push_back(argv[i]);
  platform::PosixByteFiles files;
  platform::DescriptorInput input(0);
  platform::DescriptorOutput output(1);
  platform::DescriptorOutput error_output(2);
  return patcher::RunPatcher(g_program, arguments, files, input, output, error_output);
}
