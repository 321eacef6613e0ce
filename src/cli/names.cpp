/*
 * Turns a name typed for an aircraft, a part or a colour into item numbers counted from 1. Each
 * builder fills a Menu with views of the table texts, which must outlive it. MatchName tries
 * numbers and codes before labels and may give several items; FindItem accepts exactly one and
 * otherwise prints the candidates. Labels and typed names are both put through Folded before they
 * are compared, so case and spacing never decide a match.
 */
#include "cli/names.hpp"

#include <algorithm>

#include "colours/colour_table.hpp"

namespace cli {

// A blank is only remembered, and written when another character follows, so blanks at either end
// vanish: "  Dark   Aqua " gives "dark aqua". Only A to Z are lowered; other bytes pass unchanged.
std::string Folded(std::string_view text) {
  std::string folded;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      blank = !folded.empty();
      continue;
    }
    if (blank) folded += ' ';
    blank = false;
    folded += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return folded;
}

namespace {

// The item a number written in decimal without leading zeros names, if any.
std::optional<int> ItemOfNumber(std::string_view name, std::size_t count) {
  // Two digits at most keep the sum below 100, so it cannot overflow. Refusing a leading zero
  // leaves "05" to be matched as a colour code alone.
  if (name.empty() || name.size() > 2 || name[0] == '0') return std::nullopt;
  int number = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || static_cast<std::size_t>(number) > count) return std::nullopt;
  return number;
}

void PrintItem(print::Printer& errors, const Menu& menu, int item) {
  // One blank more before a single digit lines the numbers up on the right.
  errors.Repeat(' ', item < 10 ? 3 : 2).Decimal(static_cast<unsigned long>(item)).Text("  ");
  const std::string_view label = menu.labels[static_cast<std::size_t>(item - 1)];
  if (menu.codes.empty()) {
    errors.Text(label);
  } else {
    errors.Text(Trimmed(label)).Text(" (").Text(menu.codes[static_cast<std::size_t>(item - 1)]).Char(')');
  }
  errors.Char('\n');
}

}  // namespace

Menu AircraftMenu() {
  Menu menu{"aircraft", "", {}, {}};
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue)
    menu.labels.push_back(aircraft.label);
  return menu;
}

Menu PartMenu(const catalogue::AircraftEntry& aircraft) {
  Menu menu{"part", aircraft.label, {}, {}};
  for (const catalogue::PartEntry& part : aircraft.parts) menu.labels.push_back(part.label);
  return menu;
}

Menu ColourMenu() {
  Menu menu{"colour", "", {}, {}};
  for (const colours::ColourEntry& colour : colours::kColourTable) {
    // Label and code go in together, because MatchNumber and PrintItem use one index for both
    // lists.
    menu.labels.push_back(colour.label);
    menu.codes.push_back(colour.code_text);
  }
  return menu;
}

std::string_view Trimmed(std::string_view label) {
  while (!label.empty() && label.back() == ' ') label.remove_suffix(1);
  return label;
}

std::vector<int> MatchNumber(const Menu& menu, std::string_view name) {
  const std::string folded = Folded(name);
  std::vector<int> items;
  if (const auto item = ItemOfNumber(folded, menu.labels.size())) items.push_back(*item);
  for (std::size_t i = 0; i < menu.codes.size(); ++i) {
    // "10" is both item 10 (Brown) and the code of item 16 (Lime), so it gives both. The second
    // test keeps an item from being listed twice when its number and code read alike.
    if (folded == menu.codes[i] && (items.empty() || items[0] != static_cast<int>(i + 1))) {
      items.push_back(static_cast<int>(i + 1));
    }
  }
  return items;
}

std::vector<int> MatchLabel(const Menu& menu, std::string_view name) {
  const std::string folded = Folded(name);
  // Every label starts with the empty text, so without this a blank name would match the whole
  // menu.
  if (folded.empty()) return {};
  std::vector<int> beginnings;
  for (std::size_t i = 0; i < menu.labels.size(); ++i) {
    const std::string label = Folded(menu.labels[i]);
    // A whole label wins over any beginnings gathered so far; "bl" is no whole label and gives
    // both Black (1) and Blue (7).
    if (label == folded) return {static_cast<int>(i + 1)};
    if (label.starts_with(folded)) beginnings.push_back(static_cast<int>(i + 1));
  }
  return beginnings;
}

std::vector<int> MatchName(const Menu& menu, std::string_view name) {
  // "2:Wings": a number or a code and a label, which must name the same item. No
  // label holds a colon.
  if (const auto colon = name.find(':'); colon != std::string_view::npos) {
    const std::vector<int> labelled = MatchLabel(menu, name.substr(colon + 1));
    std::vector<int> items;
    // Only items found on both sides of the colon stay: "10:Lime" narrows 10 and 16 down to 16.
    for (int item : MatchNumber(menu, name.substr(0, colon))) {
      if (std::find(labelled.begin(), labelled.end(), item) != labelled.end()) items.push_back(item);
    }
    return items;
  }
  if (std::vector<int> items = MatchNumber(menu, name); !items.empty()) return items;
  return MatchLabel(menu, name);
}

std::string NumberedName(std::string_view number, std::string_view label) {
  std::string name(number);
  name += ':';
  name += Trimmed(label);
  return name;
}

// Unlike in MatchLabel, a `typed` that is empty or all blanks begins every name.
bool BeginsWith(std::string_view name, std::string_view typed) {
  std::string beginning = Folded(typed);
  // A blank typed last is the beginning of the next word: "cessna [fs5.0 " is not "[FS5.0a]".
  if (!beginning.empty() && (typed.back() == ' ' || typed.back() == '\t')) beginning += ' ';
  return Folded(name).starts_with(beginning);
}

std::optional<int> FindItem(const Menu& menu, std::string_view name, print::Printer& errors) {
  std::vector<int> items = MatchName(menu, name);
  if (items.size() == 1) return items[0];
  errors.Text("tintbay: ");
  if (items.empty()) {
    errors.Text("no ").Text(menu.what).Text(" \"").Echo(name).Char('"');
    if (!menu.of.empty()) errors.Text(" of ").Text(menu.of);
    errors.Text("; the choices are:\n");
    // With no match, the list is filled with every item, so the loop below prints the whole menu.
    for (std::size_t i = 1; i <= menu.labels.size(); ++i) items.push_back(static_cast<int>(i));
  } else {
    errors.Text(menu.what).Text(" \"").Echo(name).Char('"');
    if (!menu.of.empty()) errors.Text(" of ").Text(menu.of);
    errors.Text(" is ambiguous; it may be:\n");
  }
  for (int item : items) PrintItem(errors, menu, item);
  errors.Flush();
  return std::nullopt;
}

}  // namespace cli
