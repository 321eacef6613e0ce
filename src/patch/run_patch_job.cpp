#include "patch/run_patch_job.hpp"

#include "colours/select_colour.hpp"

namespace patch {

std::optional<FailedJob> RunPatchJob(screen::Console& console, PatchJob& job, std::string_view aircraft_file,
                                     std::string_view address_text) {
  const std::string_view colour_code = colours::SelectColour(console);
  // From here on nothing draws or reads a key, so the job always completes.
  console.Show();
  return job.Apply(PatchRequest{aircraft_file, address_text, colour_code});
}

}  // namespace patch
