// Standard input and output as plain Win32 handles: bytes in no code page of
// their own, and text with the line ends of Windows, in UTF-8 but on a console,
// which is given its own UTF-16.
#pragma once

#include "platform/faces/streams.hpp"

namespace platform {

/// Reads a handle; the end of a pipe counts as the end of the input.
class HandleInput final : public InputStream {
 public:
  explicit HandleInput(void* handle) : handle_(handle) {}
  std::ptrdiff_t Read(std::span<char> buffer) override;

 private:
  void* handle_;
};

/// Writes text to a handle whole, each line end LF as CR LF, as Windows programs
/// (cmd.exe's own echo among them) end their lines, on a console, in a pipe or a
/// file alike. A pipe or a file gets the text's UTF-8; a console gets its
/// characters, so that it shows "ü" as ü whatever its code page.
class HandleOutput final : public OutputStream {
 public:
  explicit HandleOutput(void* handle);
  bool Write(std::string_view text) override;

 private:
  void* handle_;
  bool console_;
};

}  // namespace platform
