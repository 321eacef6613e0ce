#include "patch/patch_job.hpp"

#include <string>
#include <utility>

#include "platform/faces/failure.hpp"

namespace patch {

namespace {

// Why the aircraft file does not hold every byte that `requests` give it; nullopt
// when it does.
std::optional<std::string_view> WhyNotHeld(platform::ByteFiles& aircraft,
                                           std::span<const PatchRequest> requests) {
  const platform::LoadedFile file = aircraft.Load(requests.front().aircraft_file);
  for (const PatchRequest& request : requests) {
    const std::size_t offset = FileOffsetOf(request.address_text);
    if (const auto why = WhyNoByteAt(file, offset)) return why;
    if (file.bytes[offset] != ByteOfCode(request.colour_code)) return kNotWritten;
  }
  return std::nullopt;
}

}  // namespace

ScriptNotWritten::ScriptNotWritten(const platform::WriteRefusal& refusal, std::string words)
    : PlatformFailure(refusal.failure, std::string(kScriptFile), refusal.reason), reason(std::move(words)) {}

bool PatchJob::Removal::Ours(std::string_view name) const {
  return name != kScriptFile || !script_in_the_way;
}

PatchJob::Removal::~Removal() {
  if (!armed_) return;
  for (std::string_view name : kTemporaryFiles) {
    if (Ours(name)) files_.Remove(name);
  }
}

PatchJob::PatchJob(platform::CommandInterpreter& interpreter, platform::FileSystem& files,
                   platform::ByteFiles& aircraft, std::string_view installed_patcher,
                   std::string_view installed_place)
    : interpreter_(interpreter),
      files_(files),
      aircraft_(aircraft),
      removal_(files),
      copied_(interpreter.Run(InstallCommand(files, installed_patcher))) {
  // No patcher here, and none where the installed one lies: the reason names both places.
  if (!copied_.succeeded && installed_patcher.empty() && !installed_place.empty() &&
      !files.Present(kShippedPatcher)) {
    copied_.reason = std::string(kShippedPatcher) + " not found here or " + std::string(installed_place);
  }
}

std::optional<FailedJob> PatchJob::Apply(std::span<const PatchRequest> requests) {
  const PatchRequest& request = requests.front();  // the one file, and its command line
  const std::string aircraft_file(request.aircraft_file);
  // A script that cannot be written is a failure of the platform, which ends the
  // program before the patcher runs, the aircraft file as it is. A file in the way
  // is the user's until a script takes its place.
  if (const auto refused = files_.WriteTextFile(kScriptFile, PatchScript(requests))) {
    if (platform::InTheWay(refused->error)) removal_.script_in_the_way = true;
    throw ScriptNotWritten(*refused, NoticeWordsOfWrite(refused->error, kScriptFile));
  }
  removal_.script_in_the_way = false;

  // Bytes that held their values already were not changed by a patcher that failed.
  const bool held_before = !WhyNotHeld(aircraft_, requests);
  const platform::CommandOutcome outcome = interpreter_.Run(PatcherCommandLine(request));
  // The patcher's word alone does not tell: under wine a patcher that was killed
  // ends with 0, and one killed after its write (which lands every byte together)
  // ends badly with the change made. The bytes themselves tell.
  const auto why_not = WhyNotHeld(aircraft_, requests);
  if (!outcome.succeeded) {
    if (!why_not && !held_before) return std::nullopt;
    // Without its start-up copy there was no patcher to run: the copy's failure is the reason.
    return FailedJob{aircraft_file,
                     copied_.succeeded ? NoticeWordsOfRun(outcome) : NoticeWords(copied_.reason)};
  }
  if (why_not) return FailedJob{aircraft_file, std::string(*why_not)};
  return std::nullopt;
}

void PatchJob::RemoveFiles() {
  removal_.Disarm();
  for (std::string_view name : kTemporaryFiles) {
    if (removal_.Ours(name) && files_.Remove(name) == platform::RemoveResult::Refused) {
      throw platform::PlatformFailure(platform::Failure::PathFileAccess, std::string(name), "cannot delete");
    }
  }
}

}  // namespace patch
