// Fuzzes the patcher with any script against any small file: it must never
// crash, never change the file's length, and change nothing without a "w".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "patcher/debug_commands.hpp"
#include "patcher/patcher.hpp"

namespace {

std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HasWriteCommand(const std::string& script) {
  std::string line;
  for (char c : script + "\n") {
    if (c == '\n' || c == '\r') {
      if (std::holds_alternative<patcher::WriteCommand>(patcher::ParseCommand(line))) return true;
      line.clear();
    } else {
      line += c;
    }
  }
  return false;
}

// The aircraft file, in a scratch directory of the fuzzer's own.
std::string ScratchFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tintbay-fuzz-XXXXXX").string();
  return std::string(::mkdtemp(pattern.data())) + "/sim2.air";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string file = ScratchFile();
  if (size < 2) return 0;
  const std::size_t file_size = 1 + data[0] % 64;
  if (size < 1 + file_size) return 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, file_size);
  const std::string script(reinterpret_cast<const char*>(data) + 1 + file_size, size - 1 - file_size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
  }
  std::istringstream commands(script);
  std::ostringstream out;
  std::ostringstream errors;
  patcher::RunPatcher("d.exe", file, commands, out, errors);

  const std::string after = Read(file);
  if (after.size() != content.size()) std::abort();
  if (!HasWriteCommand(script) && after != content) std::abort();
  return 0;
}
