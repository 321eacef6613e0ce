#include "cli/part_changes.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/aircraft_catalogue.hpp"
#include "cli/colour_bytes.hpp"
#include "patch/patch_job.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"

namespace cli {

namespace {

std::string_view FileOf(const PartChange& change) {
  return catalogue::AircraftCatalogue(change.aircraft).aircraft_file;
}

const catalogue::PartEntry& PartOf(const PartChange& change) {
  return catalogue::PartOf(catalogue::AircraftCatalogue(change.aircraft), change.part);
}

// The changes of `file`, in their order, through one job of `job`: a line for
// each when all of them are made; false when the job failed, which is told.
bool ChangeFile(patch::PatchJob& job, std::string_view file, std::span<const PartChange> changes,
                ChangesMade& made, print::Printer& out, platform::Swatches* swatches,
                print::Printer& errors) {
  std::vector<const PartChange*> of_file;
  std::vector<std::string> codes;  // made whole before the requests take views of them
  for (const PartChange& change : changes) {
    if (FileOf(change) != file) continue;
    of_file.push_back(&change);
    codes.push_back(patch::CodeTextOf(change.new_value));
  }
  // Two entries of a file may share a byte (both LearJets' 0xAC): it is entered once.
  std::vector<patch::PatchRequest> requests;
  for (std::size_t i = 0; i < of_file.size(); ++i) {
    const std::string_view address = PartOf(*of_file[i]).address_text;
    const auto entered = [&](const patch::PatchRequest& r) { return r.address_text == address; };
    if (std::none_of(requests.begin(), requests.end(), entered))
      requests.push_back({file, address, codes[i]});
  }
  std::optional<patch::FailedJob> failed;
  try {
    failed = job.Apply(requests);
  } catch (const patch::ScriptNotWritten& refused) {  // which ends the menus, but is a file's own here
    failed = patch::FailedJob{std::string(file), refused.reason};
  }
  if (failed) {
    NotChanged(errors, failed->aircraft_file, failed->reason);
    return false;
  }
  for (const PartChange* change : of_file) PrintChange(out, swatches, *change);
  // What is changed is told at once, whatever comes after; where the output takes
  // it not, the error output does, so that status 1 is never taken for "not changed".
  if (!out.Flush()) {
    for (const PartChange* change : of_file) PrintChange(errors.Text("tintbay: changed: "), nullptr, *change);
    errors.Flush();
  }
  made.parts += of_file.size();
  ++made.files;
  return true;
}

}  // namespace

print::Printer& PrintChange(print::Printer& out, platform::Swatches* swatches, const PartChange& change) {
  const catalogue::AircraftEntry& aircraft = catalogue::AircraftCatalogue(change.aircraft);
  const catalogue::PartEntry& part = PartOf(change);
  out.Text(aircraft.label).Text(", part ").Decimal(static_cast<unsigned long>(change.part)).Char(' ');
  out.Text(part.label).Text(", ").Text(aircraft.aircraft_file).Char(' ');
  PrintOffset(out, FileOffsetOf(part)).Text(": ");
  PrintColour(out, swatches, change.old_value).Text(" -> ");
  return PrintColour(out, swatches, change.new_value).Char('\n');
}

int NotChanged(print::Printer& errors, std::string_view aircraft_file, std::string_view reason) {
  errors.Text("tintbay: ").Text(aircraft_file).Text(" not changed: ").Echo(reason).Char('\n').Flush();
  return 1;
}

ChangesMade MakeChanges(std::span<const PartChange> changes, const Services& services, print::Printer& out,
                        platform::Swatches* swatches, print::Printer& errors) {
  ChangesMade made;
  if (changes.empty()) return made;
  std::vector<std::string_view> files;
  for (const PartChange& change : changes) {
    if (std::find(files.begin(), files.end(), FileOf(change)) == files.end()) files.push_back(FileOf(change));
  }
  try {
    // "d.exe" and "ff" go when the changes end, whichever way they end.
    patch::PatchJob job(services.interpreter, services.files, services.byte_files, services.installed_patcher,
                        services.installed_place);
    for (std::string_view file : files) {
      if (!ChangeFile(job, file, changes, made, out, swatches, errors)) made.status = 1;
    }
  } catch (const platform::PlatformFailure& failure) {
    errors.Text("tintbay: ").Echo(failure.what()).Char('\n').Flush();
    made.status = 1;
  } catch (const platform::TerminationRequest& request) {
    made.status = 128 + request.signal_number;
  }
  return made;
}

}  // namespace cli
