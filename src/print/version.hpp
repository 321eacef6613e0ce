// What both programs show for -V and --version, as GNU tools do: the program's
// name and version on the first line, the licence on the next.
#pragma once

#include "base/text.hpp"

#include "print/printer.hpp"

namespace print {

/// The version of both programs, "1.01".
inline constexpr base::Text kVersion = TINTBAY_VERSION;

/// "PROGRAM 1.01" and "License: MIT", each on a line of its own.
Printer& PrintVersion(Printer& out, base::Text program);

}  // namespace print
