// Standard input and output as plain descriptors.
#pragma once

#include "platform/faces/streams.hpp"

namespace platform {

/// Reads a descriptor, going on after interruptions.
class DescriptorInput final : public InputStream {
 public:
  explicit DescriptorInput(int fd) : fd_(fd) {}
  std::ptrdiff_t Read(std::span<char> buffer) override;

 private:
  int fd_;
};

/// Writes a descriptor whole, going on after interruptions.
class DescriptorOutput final : public OutputStream {
 public:
  explicit DescriptorOutput(int fd) : fd_(fd) {}
  bool Write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace platform
