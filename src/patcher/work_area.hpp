// The patcher's work area: the aircraft file's bytes as DEBUG holds a file it
// loads, its first byte at address 0x0100.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/span.hpp"
#include "base/utility.hpp"
#include "base/vector.hpp"
#include "patcher/contract.hpp"
#include "print/printer.hpp"

namespace patcher {

class WorkArea {
 public:
  explicit WorkArea(base::Vector<uint8_t> bytes) : bytes_(base::Move(bytes)) {}

  /// True when `count` bytes from `address` on all belong to the loaded file.
  bool Holds(unsigned address, size_t count) const;
  /// Sets the bytes from `address` on; the caller has checked Holds().
  void Enter(unsigned address, base::Span<const uint8_t> values);
  /// Prints eight lines of 16 bytes from `address` on, in DEBUG's layout; only
  /// bytes of the file are shown. Returns the address after the last byte shown.
  unsigned Dump(unsigned address, print::Printer& out) const;

  /// The first and last address of the file.
  unsigned first_address() const { return kLoadAddress; }
  unsigned last_address() const { return kLoadAddress + static_cast<unsigned>(bytes_.size()) - 1; }
  const base::Vector<uint8_t>& bytes() const { return bytes_; }

 private:
  base::Vector<uint8_t> bytes_;
};

}  // namespace patcher
