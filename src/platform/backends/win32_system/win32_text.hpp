// Text at the Win32 boundary: the program's strings are UTF-8 (plain ASCII for
// every name it makes itself), the system's are UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace platform {

/// `text` in UTF-16; an invalid byte becomes U+FFFD.
std::wstring Widen(std::string_view text);
/// `text` in UTF-8.
std::string Narrow(std::wstring_view text);

/// The system's own short message for error code `error` (GetLastError), in
/// UTF-8, without a final full stop or line end: "Access is denied".
std::string SystemMessage(unsigned long error);

}  // namespace platform
