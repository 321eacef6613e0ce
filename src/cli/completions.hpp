// What shell completion offers for a word of tintbay's command line: the
// options, and for --list and --set the aircraft, parts and colours by every
// name that the command line takes for exactly one of them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

/// The candidates for the last of `words`, the words typed after the program's
/// name with their quotes taken out, of which the last is the one being completed
/// (empty when none of it is typed yet). Each candidate begins with that word, in
/// any case and with its blanks as the names compare them. None where nothing
/// more can stand, or after a name that names no one aircraft.
std::vector<std::string> Completions(std::span<const std::string_view> words);

}  // namespace cli
