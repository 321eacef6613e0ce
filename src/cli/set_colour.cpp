#include "cli/set_colour.hpp"

#include <optional>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/colour_bytes.hpp"
#include "cli/names.hpp"
#include "colours/colour_table.hpp"
#include "patch/patch_job.hpp"
#include "patcher/contract.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"

namespace cli {

namespace {

int NotChanged(print::Printer& errors, std::string_view aircraft_file, std::string_view reason) {
  errors.Text("tintbay: ").Text(aircraft_file).Text(" not changed: ").Echo(reason).Char('\n').Flush();
  return 1;
}

// "sim2.air 0xAE: Dark Aqua (0e) -> Red (05)", each colour with its sample given `swatches`.
print::Printer& PrintChange(print::Printer& out, platform::Swatches* swatches, std::string_view aircraft_file,
                            std::size_t offset, std::uint8_t old_value, std::uint8_t new_value) {
  PrintOffset(out.Text(aircraft_file).Char(' '), offset).Text(": ");
  PrintColour(out, swatches, old_value).Text(" -> ");
  return PrintColour(out, swatches, new_value);
}

}  // namespace

int SetColour(const SetNames& names, const Services& services, print::Printer& out,
              platform::Swatches* swatches, print::Printer& errors) {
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
  const std::uint8_t old_value = file.bytes[FileOffsetOf(part)];

  try {
    // "d.exe" and "ff" go when the change ends, whichever way it ends.
    patch::PatchJob job(services.interpreter, services.files, services.byte_files, services.installed_patcher,
                        services.installed_place);
    const auto failed = job.Apply({aircraft.aircraft_file, part.address_text, colour.code_text});
    if (failed) return NotChanged(errors, failed->aircraft_file, failed->reason);
  } catch (const patch::ScriptNotWritten& refused) {
    return NotChanged(errors, aircraft.aircraft_file, refused.reason);
  } catch (const platform::PlatformFailure& failure) {
    errors.Text("tintbay: ").Echo(failure.what()).Char('\n').Flush();
    return 1;
  } catch (const platform::TerminationRequest& request) {
    return 128 + request.signal_number;
  }
  const std::size_t offset = FileOffsetOf(part);
  PrintChange(out, swatches, aircraft.aircraft_file, offset, old_value, ColourByteOf(colour)).Char('\n');
  if (out.Flush()) return 0;
  // The change is made all the same: a script that takes status 1 for "not
  // changed" learns otherwise here.
  errors.Text("tintbay: ").Text(patcher::ReasonOf(patcher::Error::OutputFailed).words).Text("; changed: ");
  PrintChange(errors, nullptr, aircraft.aircraft_file, offset, old_value, ColourByteOf(colour))
      .Char('\n')
      .Flush();
  return 1;
}

}  // namespace cli
