// A livery: the colours of aircraft parts as text, in the shape that tintbay
// --list prints them, to keep or to share; read back line by line and checked,
// every line, against the catalogue and the aircraft files before anything is
// changed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/part_changes.hpp"
#include "platform/faces/byte_files.hpp"

namespace cli {

/// A line of a livery that cannot be applied, and why.
struct BadLine {
  std::size_t line;    ///< counted from 1, every line of the text counted
  std::string reason;  ///< "no colour \"purple\"", with what came from the text echoed
};

/// How many bad lines a livery keeps to tell; it counts them all.
inline constexpr std::size_t kBadLinesTold = 10;

/// What a livery asks for.
struct Livery {
  /// Every part it lists, once, in the order of its lines, with the byte its file
  /// holds now as the old value.
  std::vector<PartChange> parts;
  std::vector<BadLine> bad_lines;  ///< the first kBadLinesTold, in the order of the lines
  std::size_t bad_count = 0;       ///< all of them
};

/// Reads `text`, in the shape --list prints:
///
///     6  LearJet [FS5.0a]  sim2.air
///        2  Wings/Hor. stab's/Eng. mnts  0xAE  Red (05)
///
/// an aircraft line (its number, label and file) and under it a line for each
/// part (its number, label, offset and colour), words apart by blanks. Blank
/// lines, and lines whose first character past the blanks is "#", are passed
/// over; the line ends may be CR LF, and the text UTF-8 or UTF-16 after a byte
/// order mark, as Windows editors and PowerShell write it. Numbers and labels
/// must name the same aircraft and part, each label as the command line takes
/// names (any case, blanks collapsed, whole or its first letters); the file and
/// the offset must be the aircraft's and the part's. A colour is given as --list
/// shows it ("Red (05)", "code 0x13, not in the colour menu", any byte) or as
/// --set takes it ("red", "05"). Each aircraft file is loaded through `files`,
/// which changes nothing: one that cannot be loaded, or lacks a part's byte,
/// makes a bad line, and so does a byte given two colours.
Livery ReadLivery(std::string_view text, platform::ByteFiles& files);

}  // namespace cli
