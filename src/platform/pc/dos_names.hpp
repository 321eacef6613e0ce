// File names as DOS knows them: not case-sensitive. Simulator folders copied
// from DOS disks hold "SIM2.AIR" where the program asks for "sim2.air". Both
// programs match names so, in the shared code's subset of C++ (base/).
#pragma once

#include "base/string.hpp"
#include "base/text.hpp"

namespace platform {

/// True when `a` and `b` differ at most in the case of ASCII letters.
bool SameDosName(base::Text a, base::Text b);

/// `name` in capitals, as DOS writes every name: of the names that are the same
/// to DOS, the first in sorted order.
base::String DosCapitals(base::Text name);

}  // namespace platform
