// tintbay.ovl, the patcher that ships beside tintbay: "tintbay.ovl FILE <script".
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "patcher/patcher.hpp"

namespace {

constexpr const char* kUsage =
    "Usage: tintbay.ovl FILE <SCRIPT\n"
    "Changes bytes of FILE with the commands of the DOS DEBUG utility, read from\n"
    "standard input one a line. FILE is loaded so that its first byte has the\n"
    "address 0100. Commands:\n"
    "  e ADDR           enter new byte values at ADDR; the next line gives them\n"
    "  e ADDR LIST      enter the bytes of LIST (hex bytes or quoted strings)\n"
    "  d [ADDR]         dump 128 bytes from ADDR, or on from the last dump\n"
    "  w                write the changed bytes back to FILE, same name, same length\n"
    "  q                quit (end of input without q quits too)\n"
    "FILE is replaced whole or not at all. Exit status: 0 when every command\n"
    "succeeded, 1 when the file or a command failed, 2 for a wrong command line.\n";

std::string BaseName(const char* path) {
  // Cuts at the last slash, so "/usr/lib/x.ovl" gives "x.ovl"; a path without a slash is kept
  // entire.
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

}  // namespace

// A wrong command line ends with 2 before any file is touched. For a file name the status is the
// one RunPatcher returns.
int main(int argc, char** argv) {
  // argc may be 0, in which case argv[0] is a null pointer and must not reach BaseName.
  const std::string program = argc > 0 ? BaseName(argv[0]) : "tintbay.ovl";
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::cout << kUsage;
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "Tintbay. Version 1.01\n";
    return 0;
  }
  // The count is tested first, so argv[1] exists when its first character is read. A file whose
  // name starts with a dash can still be given as "./-name".
  if (argc != 2 || argv[1][0] == '-') {
    std::cerr << program << ": expects one file name (try --help)\n";
    return 2;
  }
  // Past a file size limit, writing fails and the file stays as it was.
  std::signal(SIGXFSZ, SIG_IGN);
  // This has a sure effect only before the first use of the standard streams; the branches above
  // that print have returned by now.
  std::ios::sync_with_stdio(false);
  return patcher::RunPatcher(program, argv[1], std::cin, std::cout, std::cerr);
}
