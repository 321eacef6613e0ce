// The candidates that shell completion gets from tintbay --complete: the options,
// and names of the aircraft, parts and colours that the command line takes.
#include "cli/completions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/names.hpp"

namespace cli {
namespace {

using Words = std::vector<std::string_view>;
using Candidates = std::vector<std::string>;

// Each row gives the words typed so far, the last of them being the one to complete and those
// before it fixing which menu it belongs to.
TEST(CompletionsTest, TheCandidatesForEachPlace) {
  struct Case {
    Words words;
    Candidates candidates;
  };
  // Letter case and runs of spaces do not count in a match: "CESSNA [FS5.0 " has one space where
  // the label has two, and still leaves a single aircraft. An empty last word brings in numbers
  // beside labels, while an ambiguous aircraft such as "learjet" gives nothing at all.
  for (const Case& c : {
           Case{{"--s"}, {"--set"}},
           Case{{"-"}, {"--list", "--set", "--help", "--version", "-h", "-V"}},
           Case{{"--list", "cess"}, {"Cessna  [FS5.0 ]", "Cessna  [FS5.0a]"}},
           Case{{"--list", "CESSNA [FS5.0 "}, {"Cessna  [FS5.0 ]"}},
           Case{{"--list", "7"}, {"7"}},
           Case{{"--set", "learjet [fs5.0a]", "wi"}, {"Wings/Hor. stab's/Eng. mnts", "Wing tank fins"}},
           Case{{"--set", "1", ""}, {"1", "Top 1/2 engine cowling", "2", "Bot/Wheel hubs"}},
           Case{{"--set", "6", "2", "0"},
                {"00", "02", "03", "04", "05", "06", "07", "08", "09", "0a", "0b", "0c", "0d", "0e", "0f"}},
           // "10" is item 10 and code 10, two colours: the command line refuses it.
           Case{{"--set", "6", "2", "1"}, {"1", "11", "12", "13", "14", "15", "16"}},
           Case{{"--set", "6", "2", "pi"}, {"Pink"}},
           Case{{"--set", "6", "2", "shade of gray "}, {"Shade Of Gray 1", "Shade Of Gray 2"}},
           Case{{"--set", "learjet", "w"}, {}},  // which LearJet is not told
           Case{{"--set", "6", "2", "red", ""}, {}},
           Case{{"--list", "6", ""}, {}},
           Case{{"--help", ""}, {}},
           Case{{"6", ""}, {}},
           Case{{}, {}},
       }) {
    // The quotes keep an empty last word visible in a failure message.
    std::string trace;
    for (std::string_view word : c.words) trace.append("'").append(word).append("' ");
    SCOPED_TRACE(trace);
    // Whole vectors are compared, so the order of the candidates and any duplicate count too.
    EXPECT_EQ(Completions(c.words), c.candidates);
  }
}

TEST(CompletionsTest, EveryCandidateNamesExactlyOneItemAndEveryItemHasItsLabelAmongThem) {
  // The words must lead to the same menu that is passed in, and end in an empty word so that no
  // label is filtered out.
  const auto check = [](const Menu& menu, const Words& words) {
    SCOPED_TRACE(std::string(menu.what) + " of " + std::string(menu.of));
    const Candidates candidates = Completions(words);
    for (const std::string& candidate : candidates) {
      // No match would mean a candidate that the command line refuses, and two an ambiguous one.
      EXPECT_EQ(MatchName(menu, candidate).size(), 1u) << candidate;
    }
    for (std::string_view label : menu.labels) {
      // Candidates carry no outer blanks, so the label is trimmed before the search.
      EXPECT_NE(std::find(candidates.begin(), candidates.end(), Trimmed(label)), candidates.end()) << label;
    }
  };
  check(AircraftMenu(), {"--list", ""});
  check(ColourMenu(), {"--set", "1", "1", ""});
  // Aircraft numbers start at 1, so the loop includes size() itself.
  for (std::size_t number = 1; number <= catalogue::kAircraftCatalogue.size(); ++number) {
    // The words only view this string, so it has to live until check returns.
    const std::string aircraft = std::to_string(number);
    check(PartMenu(catalogue::AircraftCatalogue(static_cast<int>(number))), {"--set", aircraft, ""});
  }
}

}  // namespace
}  // namespace cli
