/*
 * Chains both lines into the printer and leaves flushing to the caller.
 */
#include "print/version.hpp"

namespace print {

Printer& PrintVersion(Printer& out, std::string_view program) {
  return out.Text(program).Char(' ').Text(kVersion).Text("\nLicense: MIT\n");
}

}  // namespace print
