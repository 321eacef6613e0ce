// File names as DOS knows them: not case-sensitive. Simulator folders copied
// from DOS disks hold "SIM2.AIR" where the program asks for "sim2.air".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// True when `a` and `b` differ at most in the case of ASCII letters.
bool SameDosName(std::string_view a, std::string_view b);

/// The name under which `name` exists in directory `directory`: `name` itself when
/// present, else the first entry (in sorted order) that differs only in case.
/// nullopt when there is none. Names with a '/' are looked up as they are.
std::optional<std::string> FindDosName(std::string_view name, const std::string& directory = ".");

}  // namespace platform
