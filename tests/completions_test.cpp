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

TEST(CompletionsTest, TheCandidatesForEachPlace) {
  struct Case {
    Words words;
    Candidates candidates;
  };
  for (const Case& c : {
           Case{{"--s"}, {"--set"}},
           Case{{"-"}, {"--list", "--set", "--apply", "--help", "--version", "-h", "-V"}},
           Case{{"--list", "cess"}, {"Cessna  [FS5.0 ]", "Cessna  [FS5.0a]"}},
           Case{{"--list", "CESSNA [FS5.0 "}, {"Cessna  [FS5.0 ]"}},
           Case{{"--list", "7"}, {"7:DC-9    [FS5.0 ]"}},
           Case{{"--set", "learjet [fs5.0a]", "wi"}, {"Wings/Hor. stab's/Eng. mnts", "Wing tank fins"}},
           // Nothing typed: each number with its label, so that no row of a list misleads.
           Case{{"--set", "1", ""}, {"1:Top 1/2 engine cowling", "2:Bot/Wheel hubs"}},
           Case{{"--set", "8", " "},
                {"1:Fuselage", "2:Tail triangle", "3:Window stripe", "4:Night Windows",
                 "5:Gear/Nose/Intakes/Exhausts", "6:Engines"}},
           Case{{"--set", "6:LearJet [FS5.0a]", "2:w"}, {"2:Wings/Hor. stab's/Eng. mnts"}},
           Case{{"--set", "6", "2", "0"},
                {"00:Black", "02:Shade Of Gray 1", "03:Shade Of Gray 2", "04:White", "05:Red", "06:Green",
                 "07:Blue", "08:Orange", "09:Yellow", "0a:Brown", "0b:Tan", "0c:Coral/Copper", "0d:Olive",
                 "0e:Dark Aqua", "0f:Pink"}},
           // "10" alone is item 10 and code 10, two colours; with its label it is one.
           Case{{"--set", "6", "2", "10"}, {"10:Brown", "10:Lime"}},
           Case{{"--set", "6", "2", "0A"}, {"0a:Brown"}},
           Case{{"--set", "6", "2", "pi"}, {"Pink"}},
           Case{{"--set", "6", "2", "shade of gray "}, {"Shade Of Gray 1", "Shade Of Gray 2"}},
           Case{{"--set", "learjet", "w"}, {}},  // which LearJet is not told
           Case{{"--set", "6", "2", "red", ""}, {}},
           Case{{"--list", "6", ""}, {}},
           Case{{"--apply", ""}, {}},  // a file name, which the shell completes
           Case{{"--help", ""}, {}},
           Case{{"6", ""}, {}},
           Case{{}, {}},
       }) {
    std::string trace;
    for (std::string_view word : c.words) trace.append("'").append(word).append("' ");
    SCOPED_TRACE(trace);
    EXPECT_EQ(Completions(c.words), c.candidates);
  }
}

// Every candidate is taken back by the command line as the one item it shows:
// before anything is typed each item's number with its label, and once a label's
// first letter is typed, the label itself.
TEST(CompletionsTest, EveryCandidateNamesTheItemItShows) {
  const auto check = [](const Menu& menu, Words words) {
    SCOPED_TRACE(std::string(menu.what) + " of " + std::string(menu.of));
    const Candidates first = Completions(words);
    ASSERT_EQ(first.size(), menu.labels.size());
    for (std::size_t i = 0; i < menu.labels.size(); ++i) {
      const int item = static_cast<int>(i + 1);
      EXPECT_EQ(first[i], std::to_string(item) + ":" + std::string(Trimmed(menu.labels[i])));
      EXPECT_EQ(MatchName(menu, first[i]), std::vector<int>{item}) << first[i];
      words.back() = menu.labels[i].substr(0, 1);
      const Candidates lettered = Completions(words);
      EXPECT_NE(std::find(lettered.begin(), lettered.end(), Trimmed(menu.labels[i])), lettered.end());
      for (const std::string& candidate : lettered)
        EXPECT_EQ(MatchName(menu, candidate).size(), 1u) << candidate;
      words.back() = "";
    }
  };
  check(AircraftMenu(), {"--list", ""});
  check(ColourMenu(), {"--set", "1", "1", ""});
  for (std::size_t number = 1; number <= catalogue::kAircraftCatalogue.size(); ++number) {
    const std::string aircraft = std::to_string(number);
    check(PartMenu(catalogue::AircraftCatalogue(static_cast<int>(number))), {"--set", aircraft, ""});
  }
}

}  // namespace
}  // namespace cli
