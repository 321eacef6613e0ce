/*
 * Turns the text of a livery into a list of part changes, or into reasons why lines are bad. The
 * text is first narrowed to one byte a character and cut into lines, which go in order to a single
 * Reader. Order matters, because a part line belongs to the aircraft line above it and a repeated
 * byte is compared with the line that gave it first. A bad line does not stop the reading, so one
 * run can tell several mistakes. Sound parts are gathered even then, so the caller must look at
 * the count of bad lines before using them.
 */
#include "cli/livery.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/colour_bytes.hpp"
#include "cli/names.hpp"
#include "colours/colour_table.hpp"
#include "patch/patch_request.hpp"
#include "print/printer.hpp"

namespace cli {

namespace {

// A carriage return is not among the blanks; Read takes it off the end of a line itself.
constexpr std::string_view kBlanks = " \t";

// A word of a line: where it begins and ends.
struct Word {
  std::size_t begin;
  std::size_t end;
};

std::vector<Word> WordsOf(std::string_view line) {
  std::vector<Word> words;
  for (std::size_t at = line.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = line.find_first_not_of(kBlanks, at)) {
    // The last word may run to the end of the line, where the search gives npos. "  2 Wings"
    // yields the words 2 to 3 and 4 to 9, `end` being one past the last character.
    const std::size_t end = std::min(line.find_first_of(kBlanks, at), line.size());
    words.push_back({at, end});
    at = end;
  }
  return words;
}

// The text from the start of `first` to the end of `last`.
std::string_view Span(std::string_view line, Word first, Word last) {
  // Blanks between the words stay as written, so a label of several words comes out in one piece.
  return line.substr(first.begin, last.end - first.begin);
}

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  return std::nullopt;
}

// The value of "0xAE", an offset as --list shows it, of one to four digits.
std::optional<std::size_t> OffsetOf(std::string_view word) {
  // Three to six characters are "0x" and one to four digits, which keeps the value at 0xFFFF or
  // less, so it cannot overflow.
  if (word.size() < 3 || word.size() > 6 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
    return std::nullopt;
  std::size_t value = 0;
  for (char c : word.substr(2)) {
    const auto digit = HexDigit(c);
    if (!digit) return std::nullopt;
    // For "0xAE": 10 after the first digit, then 10 * 16 + 14 = 174.
    value = value * 16 + *digit;
  }
  return value;
}

// Keeps what is written: a bad line's reason is made up before it is told.
class TextOutput final : public platform::OutputStream {
 public:
  bool Write(base::Text bytes) override {
    text.append(bytes.data(), bytes.size());
    return true;
  }
  std::string text;
};

bool Holds(const std::vector<int>& items, int item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The text as one byte a character: what --list prints is ASCII. A byte order
// mark goes; UTF-16 (Windows PowerShell's redirection writes it) is narrowed, a
// character beyond ASCII becoming "?", which no name holds.
std::string Narrowed(std::string_view text) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  constexpr std::string_view kUtf16Mark = "\xFF\xFE";
  if (text.starts_with(kUtf8Mark)) return std::string(text.substr(kUtf8Mark.size()));
  // Without a mark the bytes are taken as they are.
  if (!text.starts_with(kUtf16Mark)) return std::string(text);
  std::string narrow;
  // The low byte of each pair comes first: 41 00 is "A", while 41 01 becomes "?". Newlines
  // survive, so lines can be cut afterwards. An odd byte at the end is dropped.
  for (std::size_t at = kUtf16Mark.size(); at + 1 < text.size(); at += 2) {
    const auto low = static_cast<unsigned char>(text[at]);
    narrow += text[at + 1] == '\0' && low < 0x80 ? static_cast<char>(low) : '?';
  }
  return narrow;
}

// Reads one line at a time and keeps what later lines depend on: the current aircraft with its
// part menu, the files loaded, and the bytes already given a colour. Each line adds at most one
// bad line, because every check that fails ends the work on that line.
class Reader {
 public:
  explicit Reader(platform::ByteFiles& files) : files_(files) {}

  void Read(std::size_t number, std::string_view line) {
    number_ = number;
    // Lines may end in CR LF; left in place, the CR would become part of the last word, a file
    // name or a colour.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::vector<Word> words = WordsOf(line);
    // Blank lines and comments, indented or not, leave the current aircraft as it is.
    if (words.empty() || line[words[0].begin] == '#') return;
    const std::string_view first = Span(line, words[0], words[0]);
    if (first.find_first_not_of("0123456789") != std::string_view::npos) {
      Bad([&](print::Printer& say) {
        say.Char('"').Echo(first).Text("\" is not the number of an aircraft or a part");
      });
      return;
    }
    // A part line has an offset; --list indents it, which tells what a line
    // without one was to be.
    std::size_t offset_word = 1;
    // The search starts after the number. In "  2 Wings 0xAE Red (05)" it stops at word 2, so the
    // label is word 1 and the colour words 3 and 4. Without an offset it ends at words.size().
    while (offset_word < words.size() && !OffsetOf(Span(line, words[offset_word], words[offset_word])))
      ++offset_word;
    const bool part = offset_word < words.size() || words[0].begin > 0;
    // Refuses a line with no label before the offset, with nothing after it, or with no offset at
    // all. Part relies on this when it indexes the words around the offset.
    if (part && (offset_word == 1 || offset_word + 1 >= words.size())) {
      Bad([](print::Printer& say) {
        say.Text("a part line is NUMBER LABEL OFFSET COLOUR, as --list prints it");
      });
    } else if (part) {
      Part(line, words, offset_word);
    } else if (words.size() < 3) {
      Bad([](print::Printer& say) {
        say.Text("an aircraft line is NUMBER LABEL FILE, as --list prints it");
      });
    } else {
      Aircraft(line, words);
    }
  }

  Livery livery;

 private:
  // The byte of a file that a part line gives a colour.
  struct Given {
    // A view of the catalogue's file name, not of the line read.
    std::string_view file;
    std::size_t offset;
    std::uint8_t value;
    std::size_t line;
  };

  // Counts every bad line but keeps the words of the first kBadLinesTold only; `say` is not even
  // called for the others.
  template <typename Say>
  void Bad(const Say& say) {
    if (livery.bad_count++ >= kBadLinesTold) return;
    TextOutput text;
    print::Printer printer(text);
    say(printer);
    // The text must be flushed out of the printer before it is moved away.
    printer.Flush();
    livery.bad_lines.push_back({number_, std::move(text.text)});
  }

  const platform::LoadedFile& Load(std::string_view file) {
    auto loaded = loaded_.find(file);
    // A failed load is kept too, so each file is read once and all lines are judged by the same
    // bytes. References handed out stay valid, as a map does not move its entries when it grows.
    if (loaded == loaded_.end()) loaded = loaded_.emplace(file, files_.Load(file)).first;
    return loaded->second;
  }

  // The item of `menu` that a line's `number` names, when its `label` names it
  // too; otherwise tells why not.
  std::optional<int> Named(const Menu& menu, std::string_view number, std::string_view label) {
    const auto named = [&](print::Printer& say) -> print::Printer& {
      say.Text(menu.what).Char(' ').Echo(number);
      return menu.of.empty() ? say : say.Text(" of ").Text(menu.of);
    };
    const std::vector<int> numbered = MatchNumber(menu, number);
    if (numbered.empty()) {
      Bad([&](print::Printer& say) {
        named(say.Text("no "));
        if (menu.of.empty()) {
          say.Text("; the ").Text(menu.what).Text(" are 1 to ");
        } else {
          say.Text("; its ").Text(menu.what).Text("s are 1 to ");
        }
        say.Decimal(static_cast<unsigned long>(menu.labels.size()));
      });
      return std::nullopt;
    }
    const int item = numbered[0];
    // A label may fit several items; it is enough that the numbered one is among them. The number
    // chooses and the label confirms.
    if (!Holds(MatchLabel(menu, label), item)) {
      Bad([&](print::Printer& say) {
        // Items count from 1, labels from 0.
        named(say).Text(" is ").Text(menu.labels[static_cast<std::size_t>(item - 1)]);
        say.Text(", not \"").Echo(label).Char('"');
      });
      return std::nullopt;
    }
    return item;
  }

  void Aircraft(std::string_view line, const std::vector<Word>& words) {
    aircraft_ = 0;  // its part lines are passed over unless it is sound
    seen_aircraft_ = true;
    // The file name is the last word and the label is everything between it and the number, which
    // is why Read asks for at least three words.
    const std::optional<int> number =
        Named(aircraft_menu_, Span(line, words[0], words[0]), Span(line, words[1], words[words.size() - 2]));
    if (!number) return;
    const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(*number);
    const std::string_view file = Span(line, words.back(), words.back());
    // Only the typed name is folded, so the catalogue's names must already have the form that
    // Folded gives.
    if (Folded(file) != aircraft.aircraft_file) {
      Bad([&](print::Printer& say) {
        say.Text(aircraft.label)
            .Text(" is in ")
            .Text(aircraft.aircraft_file)
            .Text(", not \"")
            .Echo(file)
            .Char('"');
      });
      return;
    }
    // Loading here tells an unreadable file once, at its aircraft line, and not again for each
    // part below.
    if (const platform::LoadedFile& loaded = Load(aircraft.aircraft_file); loaded.error) {
      Bad([&](print::Printer& say) {
        say.Text(aircraft.aircraft_file).Text(": ").Text(patch::FileErrorWords(*loaded.error));
      });
      return;
    }
    // Set only after every check has passed, and together with part_menu_: Part looks numbers up
    // in the one and entries in the other.
    aircraft_ = *number;
    part_menu_ = PartMenu(aircraft);
  }

  void Part(std::string_view line, const std::vector<Word>& words, std::size_t offset_word) {
    if (aircraft_ == 0) {
      // Under an aircraft line that was bad, which is told already.
      if (!seen_aircraft_) Bad([](print::Printer& say) { say.Text("a part line before any aircraft line"); });
      return;
    }
    const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(aircraft_);
    const std::string_view number = Span(line, words[0], words[0]);
    const std::optional<int> part_number =
        Named(part_menu_, number, Span(line, words[1], words[offset_word - 1]));
    if (!part_number) return;
    const catalogue::PartEntry& part = catalogue::PartOf(aircraft, *part_number);
    const std::size_t offset = FileOffsetOf(part);
    const std::string_view offset_text = Span(line, words[offset_word], words[offset_word]);
    // Never empty here, since Read chose this word because OffsetOf could read it. The offset only
    // confirms the part; the catalogue's own is the one used.
    if (*OffsetOf(offset_text) != offset) {
      Bad([&](print::Printer& say) {
        PrintOffset(say.Text("part ").Echo(number).Text(" of ").Text(aircraft.label).Text(" is at "), offset);
        say.Text(", not ").Echo(offset_text);
      });
      return;
    }
    const auto value = Colour(Span(line, words[offset_word + 1], words.back()));
    if (value) Give(*part_number, *value);
  }

  // Part `part_number` of the aircraft of the lines above is to hold `value`.
  void Give(int part_number, std::uint8_t value) {
    const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(aircraft_);
    const std::size_t offset = FileOffsetOf(catalogue::PartOf(aircraft, part_number));
    const platform::LoadedFile& loaded = Load(aircraft.aircraft_file);
    // Must come before the byte is read below: it makes sure that the file holds this offset.
    if (const auto why = patch::WhyNoByteAt(loaded, offset)) {
      Bad([&](print::Printer& say) { say.Text(aircraft.aircraft_file).Text(": ").Text(*why); });
      return;
    }
    // Each byte is held once, with the first line that gives it its colour.
    const auto same_byte = [&](const Given& given) {
      return given.file == aircraft.aircraft_file && given.offset == offset;
    };
    if (const auto given = std::find_if(given_.begin(), given_.end(), same_byte); given == given_.end()) {
      given_.push_back({aircraft.aircraft_file, offset, value, number_});
    } else if (given->value != value) {
      Bad([&](print::Printer& say) {
        say.Text("line ").Decimal(static_cast<unsigned long>(given->line)).Text(" gives ").Text(given->file);
        PrintOffset(say.Char(' '), offset).Text(" another colour");
      });
      return;
    }
    const auto same = [&](const PartChange& listed) {
      return listed.aircraft == aircraft_ && listed.part == part_number;
    };
    // A part listed twice with one colour is kept once, but different parts that share a byte each
    // get their entry.
    if (std::none_of(livery.parts.begin(), livery.parts.end(), same)) {
      livery.parts.push_back({aircraft_, part_number, loaded.bytes[offset], value});
    }
  }

  // The byte that `text` gives a part, as --list shows a colour or as --set takes it.
  std::optional<std::uint8_t> Colour(std::string_view text) {
    // The forms are tried from the most particular to the loosest: "code 0x..", then a label with
    // its code in brackets, then any name of the colour menu.
    const std::string folded = Folded(text);
    const auto no_colour = [&] {
      Bad([&](print::Printer& say) { say.Text("no colour \"").Echo(text).Char('"'); });
      return std::nullopt;
    };
    // "code 0x13, not in the colour menu": any byte.
    if (folded.starts_with(kCodeShown)) {
      const std::string_view code = std::string_view(folded).substr(kCodeShown.size());
      // The bound keeps substr from throwing when fewer than two characters follow the prefix.
      const std::string_view rest = code.substr(std::min<std::size_t>(2, code.size()));
      // After two hex digits only the exact closing words, or nothing, may stand: "code 0x135"
      // leaves "5" and is refused. "code 0x13" gives 1 * 16 + 3 = 19.
      if (code.size() < 2 || !HexDigit(code[0]) || !HexDigit(code[1]) ||
          !(rest.empty() || rest == kNotInTheMenu))
        return no_colour();
      return static_cast<std::uint8_t>(*HexDigit(code[0]) * 16 + *HexDigit(code[1]));
    }
    // "Red (05)": a label and its code, which must agree.
    if (const std::size_t open = folded.rfind('('); open != std::string::npos && folded.ends_with(')')) {
      const std::string_view code = std::string_view(folded).substr(open + 1, folded.size() - open - 2);
      const auto coded = std::find(colour_menu_.codes.begin(), colour_menu_.codes.end(), code);
      if (coded == colour_menu_.codes.end()) return no_colour();
      // The place of the code in the menu, counted from 1, is also the colour's number in the
      // table, so the two must keep the same order.
      const int item = static_cast<int>(coded - colour_menu_.codes.begin()) + 1;
      const colours::ColourEntry& colour = colours::ColourTable(item);
      if (!Holds(MatchLabel(colour_menu_, std::string_view(folded).substr(0, open)), item)) {
        Bad([&](print::Printer& say) {
          say.Char('"')
              .Echo(text)
              .Text("\": ")
              .Text(colour.code_text)
              .Text(" is ")
              .Text(Trimmed(colour.label));
        });
        return std::nullopt;
      }
      return ColourByteOf(colour);
    }
    // A plain name must mean exactly one colour here, as there is no number or code beside it to
    // choose among several.
    const std::vector<int> items = MatchName(colour_menu_, text);
    if (items.empty()) return no_colour();
    if (items.size() > 1) {
      Bad([&](print::Printer& say) {
        say.Text("colour \"").Echo(text).Text("\" may be ");
        for (std::size_t i = 0; i < items.size(); ++i) {
          // Joins the choices as "a, b or c".
          if (i > 0) say.Text(i + 1 == items.size() ? " or " : ", ");
          PrintColour(say, nullptr, ColourByteOf(colours::ColourTable(items[i])));
        }
      });
      return std::nullopt;
    }
    return ColourByteOf(colours::ColourTable(items[0]));
  }

  platform::ByteFiles& files_;
  const Menu aircraft_menu_ = AircraftMenu();
  const Menu colour_menu_ = ColourMenu();
  Menu part_menu_;  // the parts of aircraft_
  // The keys are views, made from the catalogue's file names, whose text must outlive the map.
  std::map<std::string_view, platform::LoadedFile, std::less<>> loaded_;
  std::vector<Given> given_;
  std::size_t number_ = 0;
  int aircraft_ = 0;  // the aircraft of the part lines that follow; 0 for none
  bool seen_aircraft_ = false;
};

}  // namespace

Livery ReadLivery(std::string_view text, platform::ByteFiles& files) {
  const std::string narrow = Narrowed(text);
  Reader reader(files);
  std::size_t number = 0;
  for (std::size_t at = 0; at < narrow.size();) {
    // A last line without a newline ends at the end of the text, and a newline at the very end
    // adds no empty line: "a\nb" and "a\nb\n" both give two lines.
    const std::size_t end = std::min(narrow.find('\n', at), narrow.size());
    // Every line is counted, blank ones and comments too, so that the number told is the one an
    // editor shows.
    reader.Read(++number, std::string_view(narrow).substr(at, end - at));
    at = end + 1;
  }
  return std::move(reader.livery);
}

}  // namespace cli
