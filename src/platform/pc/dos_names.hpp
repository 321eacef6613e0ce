// File names as DOS knows them: not case-sensitive. Simulator folders copied
// from DOS disks hold "SIM2.AIR" where the program asks for "sim2.air".
#pragma once

#include <string_view>

namespace platform {

/// True when `a` and `b` differ at most in the case of ASCII letters.
bool SameDosName(std::string_view a, std::string_view b);

}  // namespace platform
