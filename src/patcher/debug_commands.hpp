// The patcher's command language, the one of the DOS DEBUG utility: one command a
// line, letters in either case, hexadecimal numbers, blanks allowed between a
// command and its address.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "base/optional.hpp"
#include "base/text.hpp"
#include "base/vector.hpp"
#include "patcher/contract.hpp"

namespace patcher {

/// One command line, read.
struct Command {
  enum class Kind {
    None,   ///< a blank line, which does nothing
    Enter,  ///< "e ADDR" alone (values on the next line) or "e ADDR LIST"
    Write,  ///< "w"
    Quit,   ///< "q"
    Dump,   ///< "d [ADDR]": a hex dump, from ADDR or on from the last one
    Bad,    ///< a line that is not a command
  };
  Kind kind = Kind::None;
  /// Where an Enter puts its values; where a Dump starts, kNone to go on from the last.
  base::Optional<uint16_t> address;
  /// An Enter's values; kNone when the next line gives them.
  base::Optional<base::Vector<uint8_t>> values;
  /// For a Bad line: where the fault was found (0-based), and which it is.
  size_t column = 0;
  Error error = Error::UnknownCommand;
};

/// Reads one command line (without its line end).
Command ParseCommand(base::Text line);

/// A list of byte values: hexadecimal numbers of one or two digits and quoted
/// strings, separated by blanks or commas. kNone when anything else is in it;
/// an empty list for a blank line.
base::Optional<base::Vector<uint8_t>> ParseByteList(base::Text text);

}  // namespace patcher
