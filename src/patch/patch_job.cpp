#include "patch/patch_job.hpp"

#include <string>

#include "platform/faces/failure.hpp"

namespace patch {

PatchJob::Removal::~Removal() {
  if (!armed_) return;
  for (std::string_view name : kTemporaryFiles) files_.Remove(name);
}

PatchJob::PatchJob(platform::CommandInterpreter& interpreter, platform::FileSystem& files,
                   std::string_view installed_patcher)
    : interpreter_(interpreter),
      files_(files),
      removal_(files),
      copied_(interpreter.Run(InstallCommand(files, installed_patcher))) {}

std::optional<FailedJob> PatchJob::Apply(const PatchRequest& request) {
  files_.WriteTextFile(kScriptFile, PatchScript(request));
  const platform::CommandOutcome outcome = interpreter_.Run(PatcherCommandLine(request));
  if (outcome.succeeded) return std::nullopt;
  // Without its start-up copy there was no patcher to run: the copy's failure is the reason.
  return FailedJob{std::string(request.aircraft_file),
                   copied_.succeeded ? NoticeWordsOfRun(outcome) : NoticeWords(copied_.reason)};
}

void PatchJob::RemoveFiles() {
  removal_.Disarm();
  for (std::string_view name : kTemporaryFiles) {
    if (files_.Remove(name) == platform::RemoveResult::Refused) {
      throw platform::PlatformFailure(platform::Failure::PathFileAccess, std::string(name), "cannot delete");
    }
  }
}

}  // namespace patch
