#include "cli/apply_livery.hpp"

#include <optional>
#include <string>
#include <vector>

#include "cli/livery.hpp"
#include "patch/patch_request.hpp"

namespace cli {

namespace {

// The name that stands for the standard input, and how it is told.
constexpr std::string_view kStandardInput = "-";
constexpr std::string_view kStandardInputShown = "standard input";

// The whole of `input`, or why not. It is held in memory whole, so no more than
// the largest file that is loaded.
std::optional<std::string_view> ReadAll(platform::InputStream& input, std::string& text) {
  constexpr std::size_t kPiece = 64 << 10;
  while (true) {
    const std::size_t had = text.size();
    text.resize(had + kPiece);
    const std::ptrdiff_t got = input.Read({text.data() + had, kPiece});
    text.resize(had + static_cast<std::size_t>(got < 0 ? 0 : got));
    if (got < 0) return patch::FileErrorWords(platform::FileError::CannotRead);
    if (got == 0) return std::nullopt;
    if (text.size() > platform::kMaxFileSize) return patch::FileErrorWords(platform::FileError::TooLarge);
  }
}

// The text of the livery that `source` names, or why not.
std::optional<std::string_view> ReadSource(std::string_view source, const Services& services,
                                           std::string& text) {
  if (source == kStandardInput) return ReadAll(services.input, text);
  platform::LoadedFile file = services.byte_files.Load(source);
  // An empty livery lists no part, which is told as such.
  if (file.error && *file.error != platform::FileError::Empty) return patch::FileErrorWords(*file.error);
  text.assign(file.bytes.begin(), file.bytes.end());
  return std::nullopt;
}

print::Printer& Counted(print::Printer& out, std::size_t count, std::string_view one, std::string_view many) {
  return out.Decimal(static_cast<unsigned long>(count)).Char(' ').Text(count == 1 ? one : many);
}

// The start of an error about the livery `shown`: "tintbay: livery.txt".
print::Printer& BeginError(print::Printer& errors, std::string_view shown) {
  return errors.Text("tintbay: ").Echo(shown);
}

// Each bad line of the livery `shown` with its number and reason, then that
// nothing changed.
void TellBadLines(const Livery& livery, std::string_view shown, print::Printer& errors) {
  for (const BadLine& bad : livery.bad_lines) {
    BeginError(errors, shown)
        .Char(':')
        .Decimal(static_cast<unsigned long>(bad.line))
        .Text(": ")
        .Text(bad.reason)
        .Char('\n');
  }
  BeginError(errors, shown).Text(": nothing changed, for ");
  Counted(errors, livery.bad_count, "bad line", "bad lines");
  if (livery.bad_count > livery.bad_lines.size()) {
    errors.Text(" (the first ").Decimal(static_cast<unsigned long>(livery.bad_lines.size())).Text(" told)");
  }
  errors.Char('\n').Flush();
}

// The last line: how many of the listed parts changed, in how many files.
void TellTotals(const ChangesMade& made, std::size_t listed, std::size_t to_change, print::Printer& out) {
  Counted(out.Decimal(static_cast<unsigned long>(made.parts)).Text(" of "), listed, "part", "parts");
  out.Text(" changed");
  if (to_change == 0) out.Text(": every one has its colour already");
  if (made.files > 0) Counted(out.Text(", in "), made.files, "file", "files");
  if (made.parts < to_change) {
    out.Text("; ").Decimal(static_cast<unsigned long>(to_change - made.parts)).Text(" not changed");
  }
  out.Char('\n');
}

}  // namespace

int ApplyLivery(std::string_view source, const Services& services, print::Printer& out,
                platform::Swatches* swatches, print::Printer& errors) {
  const std::string_view shown = source == kStandardInput ? kStandardInputShown : source;
  // Read whole before anything is held: a livery typed at a terminal ends with
  // the end of its input, and Ctrl+C there ends the program as anywhere.
  std::string text;
  if (const auto why = ReadSource(source, services, text)) {
    BeginError(errors, shown).Text(": ").Text(*why).Char('\n').Flush();
    return 1;
  }
  if (!services.begin_change()) return 1;

  const Livery livery = ReadLivery(text, services.byte_files);
  if (livery.bad_count > 0) {
    TellBadLines(livery, shown, errors);
    return 2;
  }
  if (livery.parts.empty()) {
    BeginError(errors, shown).Text(": no part in it; --apply takes what tintbay --list prints\n").Flush();
    return 2;
  }

  std::vector<PartChange> changes;
  for (const PartChange& part : livery.parts) {
    if (part.old_value != part.new_value) changes.push_back(part);
  }
  const ChangesMade made = MakeChanges(changes, services, out, swatches, errors);
  if (made.status >= 128) return made.status;  // ended from outside, which says enough
  TellTotals(made, livery.parts.size(), changes.size(), out);
  return made.status;
}

}  // namespace cli
