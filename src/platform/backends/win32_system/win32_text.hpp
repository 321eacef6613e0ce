// Text at the Win32 boundary: the programs' strings are UTF-8 (plain ASCII for
// every name they make themselves), the system's are UTF-16. Both programs take
// them, written in the shared code's subset of C++ (base/).
#pragma once

#include "base/span.hpp"
#include "base/string.hpp"
#include "base/text.hpp"
#include "base/vector.hpp"

namespace platform {

/// `text` in UTF-16; an invalid byte becomes U+FFFD.
base::WideString Widen(base::Text text);
/// `text` in UTF-8.
base::String Narrow(base::Span<const wchar_t> text);
/// A program's arguments as the system gives them to wmain, in UTF-16, each in
/// UTF-8, so that any name reaches the program whole, whatever the code page.
base::Vector<base::String> NarrowArguments(int argc, wchar_t** argv);

}  // namespace platform
