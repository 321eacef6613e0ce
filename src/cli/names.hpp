// The aircraft, parts and colours as the command line names them: by menu
// number, by label (in any case, blanks as in the menu or collapsed, whole or
// its first letters) and, for colours, by code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/aircraft_catalogue.hpp"
#include "print/printer.hpp"

namespace cli {

/// One menu's items as the command line may name them.
struct Menu {
  std::string_view what;                 ///< "aircraft", "part", "colour"
  std::string_view of;                   ///< the aircraft whose parts these are, or empty
  std::vector<std::string_view> labels;  ///< item n is labels[n - 1]
  std::vector<std::string_view> codes;   ///< the colours' code texts; empty for the others
};

Menu AircraftMenu();
Menu PartMenu(const catalogue::AircraftEntry& aircraft);
Menu ColourMenu();

/// `text` as names and labels are compared: in lower case, the blanks at either
/// end left out and every run of blanks inside made one.
std::string Folded(std::string_view text);

/// `label` without the blanks at its end: "Pink " is shown as "Pink".
std::string_view Trimmed(std::string_view label);

/// The items `name` may mean, in menu order: the item of that number (written
/// without leading zeros), the colour of that code, the items whose label is
/// `name`, or else those whose label begins with it. A number or a code and a
/// label joined by a colon ("2:Wings", "0a:Brown") mean the item they both name.
/// None when it names nothing.
std::vector<int> MatchName(const Menu& menu, std::string_view name);
/// The items a number (written without leading zeros) or a colour's code names.
std::vector<int> MatchNumber(const Menu& menu, std::string_view name);
/// The item whose label is `name`, or else those whose label begins with it.
std::vector<int> MatchLabel(const Menu& menu, std::string_view name);

/// "2:Wings/Hor. stab's/Eng. mnts": a number or a code and the label, trimmed,
/// joined as MatchName takes them back.
std::string NumberedName(std::string_view number, std::string_view label);

/// Whether `name` begins with `typed` as names and labels are compared: in any
/// case, with the blanks at their starts left out and every run of blanks as one.
bool BeginsWith(std::string_view name, std::string_view typed);

/// The one item `name` means. Otherwise prints on `errors` why not, with the items
/// it may mean (every item when it means none), writes that out and gives nullopt.
std::optional<int> FindItem(const Menu& menu, std::string_view name, print::Printer& errors);

}  // namespace cli
