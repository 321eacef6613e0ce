#include "cli/completions.hpp"

#include <array>

#include "cli/names.hpp"

namespace cli {

namespace {

// The options as --help shows them; the one that completion itself uses is left out.
constexpr std::array<std::string_view, 6> kOptions = {"--list", "--set", "--help", "--version", "-h", "-V"};

// Every name of `menu`'s items that names that one item (the numbers, the codes,
// the labels without their blanks at the end) and that `typed` begins.
std::vector<std::string> NamesOf(const Menu& menu, std::string_view typed) {
  std::vector<std::string> names;
  const auto offer = [&](std::string_view name, int item) {
    if (MatchName(menu, name) != std::vector<int>{item}) return;  // a number that is also a code
    if (!BeginsWith(name, typed)) return;
    names.emplace_back(name);
  };
  for (std::size_t i = 0; i < menu.labels.size(); ++i) {
    const int item = static_cast<int>(i + 1);
    offer(std::to_string(item), item);
    if (!menu.codes.empty()) offer(menu.codes[i], item);
    offer(Trimmed(menu.labels[i]), item);
  }
  return names;
}

}  // namespace

std::vector<std::string> Completions(std::span<const std::string_view> words) {
  if (words.empty()) return {};
  const std::string_view typed = words.back();
  if (words.size() == 1) {
    std::vector<std::string> options;
    for (std::string_view option : kOptions) {
      if (option.starts_with(typed)) options.emplace_back(option);
    }
    return options;
  }
  const std::string_view option = words[0];
  if ((option == "--list" || option == "--set") && words.size() == 2) return NamesOf(AircraftMenu(), typed);
  if (option != "--set" || words.size() > 4) return {};
  if (words.size() == 4) return NamesOf(ColourMenu(), typed);
  const std::vector<int> aircraft = MatchName(AircraftMenu(), words[1]);
  if (aircraft.size() != 1) return {};
  return NamesOf(PartMenu(catalogue::AircraftCatalogue(aircraft[0])), typed);
}

}  // namespace cli
