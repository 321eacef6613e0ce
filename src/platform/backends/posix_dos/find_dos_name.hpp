// Finding a file of the current directory by its DOS name, whatever the case of
// the name on disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/pc/dos_names.hpp"

namespace platform {

/// The name under which `name` exists in the current directory: `name` itself when
/// present, else the first entry (in sorted order) that differs only in case.
/// nullopt when there is none, errno then ENOENT, or when the directory cannot be
/// read, errno then telling why (EMFILE: no descriptor left). Names with a '/' are
/// looked up as they are.
std::optional<std::string> FindDosName(std::string_view name);

}  // namespace platform
