/*
 * Looks up the fixed words for an Error by using its numeric value as the index into a table.
 * Checks at compile time keep the table as long as the enum and keep its entries non-empty and
 * short enough for a notice.
 */
#include "patcher/errors.hpp"

#include <array>

#include "platform/faces/byte_files.hpp"

namespace patcher {

namespace {

// In the order of Error.
constexpr std::array<std::string_view, 9> kErrorWords = {
    "unknown command",
    "bad address",
    "bad hexadecimal value",
    "text after command",
    "no value line",
    "address outside the file",
    "line too long",
    "commands cannot be read",
    "output cannot be written",
};
// Catches an enumerator added before OutputFailed without its words: the last value is 8, so nine
// entries are needed. It cannot notice two entries in the wrong order.
static_assert(kErrorWords.size() == static_cast<std::size_t>(Error::OutputFailed) + 1);

constexpr bool AllWordsFit() {
  for (std::string_view words : kErrorWords) {
    if (words.empty() || words.size() > platform::kMaxErrorWords) return false;
  }
  return true;
}
static_assert(AllWordsFit(), "a failed-job notice shows each error's words whole");

}  // namespace

std::string_view ErrorWords(Error error) { return kErrorWords[static_cast<std::size_t>(error)]; }

}  // namespace patcher
