/*
 * Carries out a single recolouring: the three names become catalogue and colour entries, the
 * part's present byte is read, and one PartChange goes to MakeChanges, whose status is returned.
 * The aircraft is settled first because the part menu is built from it.
 */
#include "cli/set_colour.hpp"

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/colour_bytes.hpp"
#include "cli/names.hpp"
#include "colours/colour_table.hpp"

namespace cli {

int SetColour(const SetNames& names, const Services& services, print::Printer& out,
              platform::Swatches* swatches, print::Printer& errors) {
  // Comes before the read, so that no other tintbay changes the byte between reading the old value
  // and writing the new one.
  if (!services.begin_change()) return 1;
  const auto aircraft_number = FindItem(AircraftMenu(), names.aircraft, errors);
  if (!aircraft_number) return 2;
  const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(*aircraft_number);
  const auto part_number = FindItem(PartMenu(aircraft), names.part, errors);
  if (!part_number) return 2;
  const catalogue::PartEntry& part = catalogue::PartOf(aircraft, *part_number);
  const auto colour_number = FindItem(ColourMenu(), names.colour, errors);
  if (!colour_number) return 2;
  const colours::ColourEntry& colour = colours::ColourTable(*colour_number);

  const ColourBytes file = LoadColourBytes(services.byte_files, aircraft.aircraft_file, {&part, 1});
  if (file.error) return NotChanged(errors, aircraft.aircraft_file, *file.error);
  // The old value serves only the printed line; the patch request carries just the new one.
  const PartChange change{*aircraft_number, *part_number, file.bytes[FileOffsetOf(part)],
                          ColourByteOf(colour)};
  return MakeChanges({&change, 1}, services, out, swatches, errors).status;
}

}  // namespace cli
