/*
 * Prints the colour byte of each part, for one aircraft or for the whole catalogue. The choice is
 * first made into a list of menu numbers, so that both cases run through the same loop, which
 * loads an aircraft's file, then either reports the failure or prints the block of parts. Normal
 * text and error lines go to separate printers, whose flushes keep them in order.
 */
#include "cli/list_colours.hpp"

#include <algorithm>
#include <vector>

#include "cli/colour_bytes.hpp"
#include "cli/names.hpp"

namespace cli {

namespace {

// The widest labels of the catalogue, so that every column lines up.
constexpr std::size_t kAircraftLabelWidth = 16;
constexpr std::size_t kPartLabelWidth = 27;

void ListAircraft(int number, const ColourBytes& file, print::Printer& out, platform::Swatches* swatches) {
  const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(number);
  out.Decimal(static_cast<unsigned long>(number)).Text("  ").Padded(aircraft.label, kAircraftLabelWidth);
  out.Text("  ").Text(aircraft.aircraft_file).Char('\n');
  int part_number = 0;
  for (const catalogue::PartEntry& part : aircraft.parts) {
    const std::size_t offset = FileOffsetOf(part);
    out.Text("   ").Decimal(static_cast<unsigned long>(++part_number)).Text("  ");
    PrintOffset(out.Padded(part.label, kPartLabelWidth).Text("  "), offset).Text("  ");
    // The index needs no check because LoadColourBytes was given this same aircraft's parts and
    // returned no error; a file loaded for other parts would not do.
    PrintColour(out, swatches, file.bytes[offset]).Char('\n');
  }
}

}  // namespace

int ListColours(platform::ByteFiles& files, std::optional<std::string_view> aircraft_name,
                print::Printer& out, platform::Swatches* swatches, print::Printer& errors) {
  std::vector<int> numbers;
  if (aircraft_name) {
    const auto number = FindItem(AircraftMenu(), *aircraft_name, errors);
    // FindItem has already printed the reason and the choices, and no file has been read yet.
    if (!number) return 2;
    numbers.push_back(*number);
  } else {
    for (std::size_t number = 1; number <= catalogue::kAircraftCatalogue.size(); ++number) {
      numbers.push_back(static_cast<int>(number));
    }
  }

  // A file that two entries share is told about once.
  std::vector<std::string_view> failed_files;
  // Turns false only once an aircraft is listed, so a blank line stands between blocks but not
  // before the first, even when earlier files failed.
  bool first = true;
  for (int number : numbers) {
    const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(number);
    const ColourBytes file = LoadColourBytes(files, aircraft.aircraft_file, aircraft.parts);
    if (file.error) {
      if (std::find(failed_files.begin(), failed_files.end(), aircraft.aircraft_file) != failed_files.end())
        continue;
      failed_files.push_back(aircraft.aircraft_file);
      // What is listed so far goes out first, so a terminal shows the line in its place.
      out.Flush();
      errors.Text("tintbay: ").Text(aircraft.aircraft_file).Text(": ").Text(*file.error).Char('\n').Flush();
      continue;
    }
    if (!first) out.Char('\n');
    first = false;
    ListAircraft(number, file, out, swatches);
  }
  // One failed file is enough for 1, however many others were listed.
  return failed_files.empty() ? 0 : 1;
}

}  // namespace cli
