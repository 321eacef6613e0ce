// Finding a file of the current directory by its DOS name, whatever the case of
// the name on disk. Both programs find their files so, in the shared code's subset
// of C++ (base/).
#pragma once

#include "base/optional.hpp"
#include "base/string.hpp"
#include "base/text.hpp"
#include "platform/pc/dos_names.hpp"

namespace platform {

/// The name under which `name` exists in the current directory: `name` itself when
/// present, else the first entry (in sorted order) that differs only in case.
/// kNone when there is none, errno then ENOENT, or when the directory cannot be
/// read, errno then telling why (EMFILE: no descriptor left). Names with a '/' are
/// looked up as they are.
base::Optional<base::String> FindDosName(base::Text name);

/// Opens `name` with `flags` (and O_CLOEXEC), found as FindDosName finds it, its name
/// on disk then in `path`; -1 with errno set where it cannot. The name as asked for
/// and in capitals are opened at once, and only a name in other letters is looked
/// for in the directory.
int OpenDosName(base::Text name, int flags, base::String& path);

}  // namespace platform
