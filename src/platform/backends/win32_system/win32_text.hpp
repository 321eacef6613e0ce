// Text at the Win32 boundary: the program's strings are UTF-8 (plain ASCII for
// every name it makes itself), the system's are UTF-16.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// `text` in UTF-16; an invalid byte becomes U+FFFD.
std::wstring Widen(std::string_view text);
/// `text` in UTF-8.
std::string Narrow(std::wstring_view text);
/// A program's arguments as the system gives them to wmain, in UTF-16, each in
/// UTF-8, so that any name reaches the program whole, whatever the code page.
std::vector<std::string> NarrowArguments(int argc, wchar_t** argv);

/// The system's own short message for error code `error` (GetLastError), in
/// UTF-8, without a final full stop or line end: "Access is denied".
std::string SystemMessage(unsigned long error);

}  // namespace platform
