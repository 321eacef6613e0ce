/*
 * Adds two lines to the caller's printer, without flushing it.
 */
#include "print/version.hpp"

namespace print {

Printer& PrintVersion(Printer& out, base::Text program) {
  return out.Text(program).Char(' ').Text(kVersion).Text("\nLicense: MIT\n");
}

}  // namespace print
