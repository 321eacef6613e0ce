#include "platform/backends/win32_system/win32_text.hpp"

#include <wchar.h>
#include <windows.h>

namespace platform {

base::WideString Widen(base::Text text) {
  base::WideString wide;
  if (text.empty()) return wide;
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  wide.resize(static_cast<size_t>(length));
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.writable(), length);
  return wide;
}

base::String Narrow(base::Span<const wchar_t> text) {
  base::String narrow;
  if (text.empty()) return narrow;
  const int size = static_cast<int>(text.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  narrow.resize(static_cast<size_t>(length));
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.writable(), length, nullptr, nullptr);
  return narrow;
}

base::Vector<base::String> NarrowArguments(int argc, wchar_t** argv) {
  base::Vector<base::String> words;
  words.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) words.push_back(Narrow({argv[i], wcslen(argv[i])}));
  return words;
}

}  // namespace platform
