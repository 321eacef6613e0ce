// What a file made anew is called until it takes its name's place, after its own
// name: "ff" is written as "ff.tintbay-new" and then put in place of "ff". Both
// programs name it so, in the shared code's subset of C++ (base/).
#pragma once

#include "base/text.hpp"

namespace platform {

inline constexpr base::Text kTemporarySuffix = ".tintbay-new";

/// The temporary name beside `name`, of any string type of either program whose
/// characters the suffix's ASCII converts to (std::wstring, base::WideString).
template <typename String>
String TemporaryNameOf(String name) {
  for (const char c : kTemporarySuffix) name += static_cast<typename String::value_type>(c);
  return name;
}

}  // namespace platform
