// The patcher's stay in the current directory for one run of the program: the
// start-up copy "d.exe", the script "ff" and a patcher run for every job, and
// both files gone at the end, however the run ends. The menus and --set make
// their changes through it alike.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "patch/failed_job.hpp"
#include "patch/patch_request.hpp"
#include "platform/faces/byte_files.hpp"
#include "platform/faces/command_interpreter.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/file_system.hpp"

namespace patch {

/// The patch script could not be written: a failure that ends the menus with its
/// error report ("Path/File access error (ff: Is a directory)"), which --set tells
/// as a change not made, in the words of `reason` ("ff is not a file").
class ScriptNotWritten : public platform::PlatformFailure {
 public:
  ScriptNotWritten(const platform::WriteRefusal& refusal, std::string reason);
  const std::string reason;
};

class PatchJob {
 public:
  /// Makes "d.exe" through `interpreter` with the command line of InstallCommand.
  /// A copy that fails does not stop the program: it only becomes the reason of
  /// the jobs that fail after it; where it found no patcher here, that reason
  /// names `installed_place` too, where the installed patcher was looked for
  /// ("beside tintbay.exe"; empty for nowhere). Throws PlatformFailure when the
  /// copy cannot be carried out at all, and then leaves no file behind.
  /// `aircraft` reads the aircraft files, to see that a job's byte holds its new
  /// value.
  PatchJob(platform::CommandInterpreter& interpreter, platform::FileSystem& files,
           platform::ByteFiles& aircraft, std::string_view installed_patcher,
           std::string_view installed_place);
  /// Deletes "d.exe" and "ff" where present, passing over any that cannot be
  /// deleted, unless RemoveFiles has begun.
  ~PatchJob() = default;
  PatchJob(const PatchJob&) = delete;
  PatchJob& operator=(const PatchJob&) = delete;

  /// Writes "ff" for `request`, then has the interpreter run the patcher on it.
  /// nullopt when the byte now holds its new value after a run that succeeded, or
  /// after one that failed once the byte had changed to it (a patcher killed after
  /// its write); else the job with its reason: those of a failed start-up copy, the
  /// patcher's, or kNotWritten when the patcher said it succeeded and the byte says
  /// otherwise. Throws ScriptNotWritten when "ff" cannot be written, and
  /// PlatformFailure when the patcher cannot be started.
  std::optional<FailedJob> Apply(const PatchRequest& request) { return Apply({&request, 1}); }
  /// The same for several bytes of one file, at least one: one script and one
  /// patcher run, which writes them back together, and a success only when every
  /// byte holds its new value.
  std::optional<FailedJob> Apply(std::span<const PatchRequest> requests);

  /// The quit sequence's deletions: "d.exe", then "ff", where present. Throws
  /// PlatformFailure ("Path/File access error") when one that is present cannot be
  /// deleted, and deletes none after it.
  void RemoveFiles();

 private:
  // Deletes the temporary files when it ends, unless the quit sequence deleted them.
  // A file named "ff" that a job refused to replace (read-only, a FIFO, held by
  // another program) is not the program's own, and stays.
  class Removal {
   public:
    explicit Removal(platform::FileSystem& files) : files_(files) {}
    ~Removal();
    Removal(const Removal&) = delete;
    Removal& operator=(const Removal&) = delete;
    void Disarm() { armed_ = false; }
    /// True for a temporary file that is the program's own to delete.
    bool Ours(std::string_view name) const;

    /// True while a file named "ff" that a job refused to replace stands there.
    bool script_in_the_way = false;

   private:
    platform::FileSystem& files_;
    bool armed_ = true;
  };

  platform::CommandInterpreter& interpreter_;
  platform::FileSystem& files_;
  platform::ByteFiles& aircraft_;
  Removal removal_;  // made before the copy, so that a copy that throws leaves nothing either
  platform::CommandOutcome copied_;
};

}  // namespace patch
