/*
 * Converts between what the catalogue and the colour table write as text and what an aircraft file
 * holds, leaving both conversions to the patcher, so that the offsets and bytes shown are those it
 * would use.
 */
#include "cli/colour_bytes.hpp"

#include "base/utility.hpp"
#include "cli/names.hpp"
#include "patch/patch_request.hpp"

namespace cli {

std::size_t FileOffsetOf(const catalogue::PartEntry& part) { return patch::FileOffsetOf(part.address_text); }

std::uint8_t ColourByteOf(const colours::ColourEntry& colour) { return patch::ByteOfCode(colour.code_text); }

ColourBytes LoadColourBytes(platform::ByteFiles& files, std::string_view aircraft_file,
                            std::span<const catalogue::PartEntry> parts) {
  platform::LoadedFile file = files.Load(aircraft_file);
  for (const catalogue::PartEntry& part : parts) {
    // The first part without its byte ends the check and no bytes are returned, so a caller that
    // finds no error may index them by the offset of each part it passed.
    if (const auto why = patch::WhyNoByteAt(file, FileOffsetOf(part))) return {why, {}};
  }
  return {std::nullopt, base::Move(file.bytes)};
}

print::Printer& PrintColour(print::Printer& out, platform::Swatches* swatches, std::uint8_t value) {
  // Should two colours give the same byte, the first in the table names it.
  for (const colours::ColourEntry& colour : colours::kColourTable) {
    if (ColourByteOf(colour) != value) continue;
    // The sample goes to the stream itself, after the text before it.
    if (swatches != nullptr) out.Record(out.Flush() && swatches->Write(colour.pc_colour)).Char(' ');
    return out.Text(Trimmed(colour.label)).Text(" (").Text(colour.code_text).Char(')');
  }
  if (swatches != nullptr) out.Repeat(' ', 3);
  return out.Text(kCodeShown).LowerHex(value, 2).Text(kNotInTheMenu);
}

print::Printer& PrintOffset(print::Printer& out, std::size_t offset) { return out.Text("0x").Hex(offset, 2); }

}  // namespace cli
