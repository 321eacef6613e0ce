// Fuzzes the reader of liveries, in memory, with any text against the demo's
// kind of aircraft files, one of them too short. It must never crash, and what
// it gives must hold together: parts of the catalogue, each once, with the byte
// its file holds as the old value and no byte given two colours; bad lines in
// the order of the lines, within the text, at most as many as it tells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/livery.hpp"
#include "patch/patch_request.hpp"
#include "platform/fakes/fake_byte_files.hpp"

namespace {

// An aircraft-like file whose colour byte at offset X is X - 0xA0.
std::string AircraftBytes(std::size_t size) {
  std::string bytes(size, '\x55');
  for (std::size_t offset = 0xA6; offset <= 0xB4 && offset < size; offset += 2) {
    bytes[offset] = static_cast<char>(offset - 0xA0);
  }
  return bytes;
}

const catalogue::PartEntry& PartOf(const cli::PartChange& change) {
  return catalogue::PartOf(catalogue::AircraftCatalogue(change.aircraft), change.part);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::fake::FakeByteFiles files;
  for (const char* name : {"SIM1.AIR", "SIM2.AIR", "SIM4.AIR", "DC9SIMU0.AIR", "DC9SIMUL.AIR"}) {
    files.Put(name, AircraftBytes(512));
  }
  files.Put("SIM3.AIR", AircraftBytes(0xA8));  // the Sailplane's second part lies beyond its end
  const cli::Livery livery = cli::ReadLivery(text, files);

  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  if (livery.bad_lines.size() > cli::kBadLinesTold || livery.bad_lines.size() > livery.bad_count)
    std::abort();
  if (livery.bad_count > lines) std::abort();
  for (std::size_t i = 0; i < livery.bad_lines.size(); ++i) {
    const std::size_t line = livery.bad_lines[i].line;
    if (line == 0 || line > lines || (i > 0 && line <= livery.bad_lines[i - 1].line)) std::abort();
    if (livery.bad_lines[i].reason.empty()) std::abort();
  }
  for (std::size_t i = 0; i < livery.parts.size(); ++i) {
    const cli::PartChange& part = livery.parts[i];
    if (part.aircraft < 1 || part.aircraft > static_cast<int>(catalogue::kAircraftCatalogue.size()))
      std::abort();
    const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(part.aircraft);
    if (part.part < 1 || part.part > static_cast<int>(aircraft.parts.size())) std::abort();
    const std::size_t offset = patch::FileOffsetOf(PartOf(part).address_text);
    const platform::LoadedFile file = files.Load(aircraft.aircraft_file);
    if (file.error || offset >= file.bytes.size() || file.bytes[offset] != part.old_value) std::abort();
    for (std::size_t j = 0; j < i; ++j) {
      const cli::PartChange& other = livery.parts[j];
      if (other.aircraft == part.aircraft && other.part == part.part) std::abort();
      const bool same_byte =
          catalogue::AircraftCatalogue(other.aircraft).aircraft_file == aircraft.aircraft_file &&
          PartOf(other).address_text == PartOf(part).address_text;
      if (same_byte && other.new_value != part.new_value) std::abort();
    }
  }
  return 0;
}
