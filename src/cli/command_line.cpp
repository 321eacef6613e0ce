/*
 * Turns the arguments into a Request, then carries it out and yields the exit status.
 * ParseArguments judges only the option and the number of names after it; what the names mean is
 * left to the command that receives them. RunRequest relies on those counts when it indexes the
 * names. The listing, setting, applying, help, version and completion branches print through one
 * Printer and end in Finish, which lets a failed write override the command's own status. A wrong
 * command line goes to the error output instead.
 */
#include "cli/command_line.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "cli/apply_livery.hpp"
#include "cli/completions.hpp"
#include "cli/list_colours.hpp"
#include "cli/set_colour.hpp"
#include "print/printer.hpp"
#include "print/version.hpp"

namespace cli {

namespace {

// --help in pieces, between which come the words that each system says its own
// way (SystemWords): the spellings of --help in the usage, the installed patcher,
// the spellings in the options, the ends from outside and their exit status, and
// last where more is told. Within the pieces, "terminal" and "directory" are each
// system's own words for them.
constexpr std::string_view kUsage =
    "Usage: tintbay\n"
    "       tintbay --list [AIRCRAFT]\n"
    "       tintbay --set AIRCRAFT PART COLOUR\n"
    "       tintbay --apply FILE\n"
    "       tintbay ";
constexpr std::string_view kWhatItDoes =
    "-V | --version\n"
    "Recolours the aircraft of Flight Simulator 5.0 and 5.0a: choose an aircraft,\n"
    "one of its parts and a colour, and tintbay changes that part's colour byte in\n"
    "the aircraft file (sim1.air ... dc9simul.air).\n"
    "\n"
    "Run it in the simulator's directory, where the aircraft files are, with its\n"
    "patcher tintbay.ovl beside them or the one ";
constexpr std::string_view kOptions =
    ".\n"
    "Without options it shows its menus, and needs a terminal of at least 80x25.\n"
    "\n"
    "Keys: Up and Down move the bar, Enter chooses, F1 starts over at the aircraft\n"
    "menu, F10 quits (Shift, Ctrl or Alt with F1 and F10 do the same).\n"
    "\n"
    "Options:\n"
    "  --list [AIRCRAFT]   show each part's colour, of every aircraft or of one;\n"
    "                      reads the files, changes nothing, needs no terminal\n"
    "                        tintbay --list \"learjet [fs5.0a]\"\n"
    "  --set AIRCRAFT PART COLOUR\n"
    "                      recolour one part as the menus would, and show the old\n"
    "                      and the new colour; needs no terminal\n"
    "                        tintbay --set \"learjet [fs5.0a]\" 2 red\n"
    "  --apply FILE        give each part that FILE lists its colour; FILE holds\n"
    "                      what --list printed (- for the standard input), or the\n"
    "                      same written by hand; each aircraft file is changed\n"
    "                      whole or not at all, and a bad line changes nothing\n"
    "                        tintbay --list > livery.txt    (keep or share it)\n"
    "                        tintbay --apply livery.txt     (the colours back)\n"
    "  ";
// The column of the option names: the piece before ends in two blanks, so descriptions start after
// 22 characters, as in "  --apply FILE" and its eight blanks. Spellings joined as "-h, --help"
// take 10 of the 20.
constexpr std::size_t kOptionWidth = 20;
constexpr std::string_view kFiles =
    "show this text\n"
    "  -V, --version       show the version and the licence\n"
    "AIRCRAFT, PART and COLOUR are numbers as in the menus, or labels in any case,\n"
    "with blanks as in the menu or collapsed, whole or their first letters\n"
    "(\"learjet [fs5.0a]\", \"wings\", \"pink\"); a COLOUR also by its two-digit code\n"
    "(\"0a\"), and a number or code and a label joined as completion offers them\n"
    "(\"2:wings\"). A name that may mean more than one is refused with its choices.\n"
    "\n"
    "Files: tintbay copies tintbay.ovl to d.exe in the current directory at start,\n"
    "and writes the patch script ff there for each change; it removes both when it\n"
    "ends (F10, the end of --set or --apply, ";
constexpr std::string_view kExitStatus =
    ").\n"
    "\n"
    "Exit status: 0 when all went well, 1 when a file, a change or the output\n"
    "failed, 2 for a wrong command line, a name that names no one thing or a bad\n"
    "line in a livery, ";

// `text` with each "terminal" and "directory" in `system`'s words.
print::Printer& InWords(print::Printer& out, std::string_view text, const SystemWords& system) {
  // Their order here does not matter, since the one found earliest in the text is replaced first.
  const std::pair<std::string_view, std::string_view> words[] = {{"terminal", system.terminal},
                                                                 {"directory", system.directory}};
  while (!text.empty()) {
    std::size_t next = text.size();
    const std::pair<std::string_view, std::string_view>* found = nullptr;
    for (const auto& word : words) {
      // A word that is absent gives npos, which is never below `next`, so `found` stays null once
      // neither word is left and the rest is printed as it is.
      if (const std::size_t at = text.find(word.first); at < next) {
        next = at;
        found = &word;
      }
    }
    out.Text(text.substr(0, next));
    if (found == nullptr) break;
    out.Text(found->second);
    // Skips the word in the piece, not its replacement, which is never searched itself. A system
    // whose own word is "terminal" therefore cannot make this loop run for ever.
    text.remove_prefix(next + found->first.size());
  }
  return out;
}

print::Printer& PrintHelp(print::Printer& out, const SystemWords& system) {
  out.Text(kUsage);
  // Each spelling brings its own " | ", because the next piece opens with "-V | --version": "-h"
  // and "--help" give "tintbay -h | --help | -V | --version".
  for (std::string_view option : system.help_options) out.Text(option).Text(" | ");
  InWords(out, kWhatItDoes, system).Text(system.installed_patcher);
  InWords(out, kOptions, system);
  // Joined first and padded as one text, since the column's width applies to the whole list of
  // spellings.
  std::string options;
  for (std::string_view option : system.help_options) {
    if (!options.empty()) options += ", ";
    options += option;
  }
  InWords(out.Padded(options, kOptionWidth), kFiles, system).Text(system.ends_from_outside).Text(kExitStatus);
  return out.Text(system.status_ended_from_outside).Text(".\n\n").Text(system.more).Char('\n');
}

// What tintbay says when its standard output does not take what it prints.
constexpr std::string_view kOutputFailed = "output cannot be written";

// Text on the standard output; a write error gives status 1 and a line on the error output.
int Finish(print::Printer& out, print::Printer& errors, int status) {
  // The status of the command is returned only once its text is out: a --list that ended with 0
  // still gives 1 when this flush fails.
  if (out.Flush()) return status;
  errors.Text("tintbay: ").Text(kOutputFailed).Char('\n').Flush();
  return 1;
}

}  // namespace

Request ParseArguments(std::span<const std::string_view> arguments, const SystemWords& system) {
  // The default Request stands for the menus.
  if (arguments.empty()) return {};
  const std::string_view option = arguments[0];
  // These are views of the caller's arguments, which must outlive the Request.
  std::vector<std::string_view> names(arguments.begin() + 1, arguments.end());
  // Taken only when it stands alone: "--help x" passes on to the end and is refused as an unknown
  // argument, with --help as the name told. The version options behave alike.
  if (arguments.size() == 1 && std::ranges::find(system.help_options, option) != system.help_options.end()) {
    return {Action::Help, {}, {}};
  }
  if (arguments.size() == 1 && (option == "-V" || option == "--version")) return {Action::Version, {}, {}};
  if (option == "--list") {
    if (names.size() <= 1) return {Action::List, names, {}};
    // Only the first argument too many is told: for "--list a b c" that is b.
    return {Action::Wrong, {names[1]}, "extra argument after --list AIRCRAFT"};
  }
  if (option == "--set") {
    if (names.size() == 3) return {Action::Set, names, {}};
    // No name is given here, as no single argument is at fault when the count is wrong.
    return {Action::Wrong, {}, "--set takes AIRCRAFT PART COLOUR"};
  }
  if (option == "--apply") {
    if (names.size() == 1) return {Action::Apply, names, {}};
    return {Action::Wrong, {}, "--apply takes FILE, or - for the standard input"};
  }
  // Any number of words is accepted, even none, for which Completions returns no candidates.
  if (option == "--complete") return {Action::Complete, names, {}};
  return {Action::Wrong, {option}, "unknown argument"};
}

int RunRequest(const Request& request, const Services& services, const SystemWords& system,
               platform::OutputStream& output, platform::Swatches* swatches,
               platform::OutputStream& error_output) {
  print::Printer out(output);
  print::Printer errors(error_output);
  switch (request.action) {
    case Action::Help: return Finish(PrintHelp(out, system), errors, 0);
    case Action::Version: return Finish(print::PrintVersion(out, "tintbay"), errors, 0);
    case Action::List: {
      // No name asks for every aircraft. An empty argument is still a name and is passed on as
      // one.
      const std::optional<std::string_view> name =
          request.names.empty() ? std::nullopt : std::optional(request.names[0]);
      const int status = ListColours(services.byte_files, name, out, swatches, errors);
      return Finish(out, errors, status);
    }
    case Action::Set: {
      // ParseArguments lets Set through only with exactly three names; a Request made in another
      // way must keep to that, as nothing here checks it.
      const int status =
          SetColour({request.names[0], request.names[1], request.names[2]}, services, out, swatches, errors);
      return Finish(out, errors, status);
    }
    case Action::Apply: {
      const int status = ApplyLivery(request.names[0], services, out, swatches, errors);
      return Finish(out, errors, status);
    }
    case Action::Complete: {
      // Having no candidate is no failure: nothing is printed and the status is 0.
      for (const std::string& candidate : Completions(request.names)) out.Text(candidate).Char('\n');
      return Finish(out, errors, 0);
    }
    // Menus must be handled by the caller before this call; here it would end in the message for a
    // wrong command line.
    case Action::Menus:
    case Action::Wrong: break;
  }
  // For the argument --frob, where the system's help is "--help", this prints: tintbay: unknown
  // argument (--frob; try tintbay --help). Without names the bracket holds the hint alone.
  errors.Text("tintbay: ").Text(request.wrong).Text(" (");
  for (std::string_view name : request.names) errors.Echo(name).Text("; ");
  errors.Text("try tintbay ").Text(system.help).Text(")\n").Flush();
  return 2;
}

}  // namespace cli
