#include "cli/completions.hpp"

#include <array>

#include "cli/names.hpp"

namespace cli {

namespace {

// The options as --help shows them; the one that completion itself uses is left out.
constexpr std::array<std::string_view, 7> kOptions = {"--list",    "--set", "--apply", "--help",
                                                      "--version", "-h",    "-V"};

// The names of `menu`'s items that `typed` begins: each label, and each number
// and code joined to its label ("2:Wings/Hor. stab's/Eng. mnts"), so that no
// candidate shown in a list of them can be taken for another item's. Before
// anything is typed, the numbered names alone, in menu order.
std::vector<std::string> NamesOf(const Menu& menu, std::string_view typed) {
  const bool nothing_typed = typed.find_first_not_of(" \t") == std::string_view::npos;
  std::vector<std::string> names;
  const auto offer = [&](const std::string& name, int item) {
    if (MatchName(menu, name) != std::vector<int>{item} || !BeginsWith(name, typed)) return;
    names.push_back(name);
  };
  for (std::size_t i = 0; i < menu.labels.size(); ++i) {
    const int item = static_cast<int>(i + 1);
    offer(NumberedName(std::to_string(item), menu.labels[i]), item);
    if (nothing_typed) continue;
    if (!menu.codes.empty()) offer(NumberedName(menu.codes[i], menu.labels[i]), item);
    offer(std::string(Trimmed(menu.labels[i])), item);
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
