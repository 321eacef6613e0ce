#include "platform/backends/posix_dos/posix_command_interpreter.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/backends/posix_dos/file_copy.hpp"
#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/find_dos_name.hpp"
#include "platform/backends/posix_system/posix_fd.hpp"
#include "platform/backends/posix_system/signals.hpp"
#include "platform/backends/posix_system/system_calls.hpp"
#include "platform/backends/posix_system/system_errors.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"

namespace platform {

namespace {

// Paths here end a directory's name with a slash.
constexpr std::string_view kSeparators = "/";

[[noreturn]] void FailToStart(std::string_view program_name, int error) {
  throw PlatformFailure(FailureOfStarting(error), std::string(program_name), std::strerror(error));
}

// A command line that cannot go on for `error`: the program ends when the system
// is out of resources, else the command fails for `reason`.
CommandOutcome Refused(std::string_view program_name, int error, std::string reason) {
  if (OutOfResources(error)) FailToStart(program_name, error);
  return NotRun(std::move(reason));
}

// The file names of a command line as the directory spells them, each looked up
// once. A name that is found nowhere stays as it is written, but a program or a
// COPY source that is not there is nullopt.
struct FoundNames {
  std::optional<std::string> program;
  std::vector<std::string> arguments;  ///< after the program's name
  std::optional<std::string> source;   ///< of COPY
  std::optional<std::string> input;
  std::optional<std::string> output;  ///< nullopt for the null device, as for none
};

// The name under which `name` is found in the directory, if any.
std::optional<std::string> Found(const std::string& name) {
  const auto found = FindDosName(name);
  if (!found) return std::nullopt;
  return std::string(*found);
}

FoundNames FindNames(const ParsedCommandLine& parsed) {
  auto found_or_written = [](const std::string& name) { return Found(name).value_or(name); };
  FoundNames names;
  if (parsed.output && !IsNullDevice(*parsed.output)) names.output = found_or_written(*parsed.output);
  if (IsCopy(parsed)) {
    if (parsed.words.size() == 3) names.source = Found(parsed.words[1]);
    return names;
  }
  names.program = Found(parsed.words[0]);
  for (std::size_t i = 1; i < parsed.words.size(); ++i)
    names.arguments.push_back(found_or_written(parsed.words[i]));
  if (parsed.input) names.input = found_or_written(*parsed.input);
  return names;
}

// Where a command's standard output goes: the null device; for ">file" the file
// made anew, put in place whole when the command has ended; for ">>file" the end
// of a plain file (one that is neither a link nor one of several names), created
// where it is absent. No link is ever written through.
class Output {
 public:
  Output(const std::optional<std::string>& name, bool append) {
    if (!name) {
      plain_.Reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    } else if (const int refusal = DosReplaceable(*name); refusal != 0) {
      error_ = refusal;
      in_the_way_ = true;
      return;
    } else if (!append) {
      replacement_.emplace(*name, 0666);
      error_ = replacement_->error();
      return;
    } else {
      plain_.Reset(::open(name->c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                          0666));
      struct stat status {};
      if (plain_.get() >= 0 &&
          (::fstat(plain_.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1)) {
        plain_.Close();
        error_ = EINVAL;
        return;
      }
    }
    if (plain_.get() < 0) error_ = errno;
  }

  /// 0 when the output is open, else the errno of opening it.
  int error() const { return error_; }
  /// Whether a file of the output's name is in the way (read-only, locked, not a
  /// plain file): the command fails, whatever error() says.
  bool in_the_way() const { return in_the_way_; }
  int fd() const { return replacement_ ? replacement_->fd() : plain_.get(); }
  /// Writes what a command reports, where the output is open.
  void Report(std::string_view text) {
    if (error_ == 0) WriteAll(fd(), text);
  }
  /// Puts a file made anew in place.
  void Finish() {
    if (replacement_ && error_ == 0) replacement_->Replace();
  }

 private:
  UniqueFd plain_;
  std::optional<FileReplacement> replacement_;
  int error_ = 0;
  bool in_the_way_ = false;
};

// A COPY that failed: what it reports on its output, and the reason it gives.
struct CopyFailure {
  std::string report;
  std::string reason;
};

// Why a copy failed, in the few words of a notice: what the user can mend when
// the error tells it, else `otherwise`.
std::string CopyReason(int error, const std::string& destination, std::string otherwise) {
  switch (ShortageOf(error)) {
    case Shortage::Room: return "no room for " + destination;
    case Shortage::Descriptors: return std::string(kTooManyFilesOpen);
    default: return otherwise;
  }
}

// Copies all of the open `source` into `destination` made anew under its
// temporary name, runnable like the source, and puts it in place.
std::optional<CopyFailure> CopyInto(int source, const struct stat& status, const std::string& destination,
                                    const std::string& not_found, const std::string& shown) {
  FileReplacement copy(destination, 0600);
  if (copy.error() != 0) {
    return CopyFailure{"File creation error\r\n",
                       CopyReason(copy.error(), destination, destination + " cannot be created")};
  }
  const CopyResult copied = CopyContents(source, copy.fd(), status.st_size);
  if (copied.in_reading)
    return CopyFailure{not_found, CopyReason(copied.error, destination, shown + " cannot be read")};
  int error = copied.error;
  // A file system that keeps no Unix modes (FAT) refuses them: the copy is whole
  // all the same, and runs as any file there runs. Where files cannot run there,
  // starting it says so.
  if (error == 0 && ::fchmod(copy.fd(), status.st_mode & 0777) != 0 && !KeepsNoModes(errno)) error = errno;
  if (const int closed = copy.Close(); error == 0) error = closed;
  if (error != 0) {
    return CopyFailure{
        ShortageOf(error) == Shortage::Room ? "Insufficient disk space\r\n" : "File creation error\r\n",
        CopyReason(error, destination, destination + " cannot be written")};
  }
  if (copy.Replace() != 0) return CopyFailure{"File creation error\r\n", destination + " cannot be replaced"};
  return std::nullopt;
}

// Copies `source_name`, found as `found`, to `destination`. Only a regular file is
// copied: a FIFO or a device would never end.
std::optional<CopyFailure> CopyFile(const std::string& source_name, const std::optional<std::string>& found,
                                    const std::string& destination) {
  const std::string not_found = "File not found - " + source_name + "\r\n";
  // The reasons name the source by its file name alone, so that they fit a notice
  // even when it is an installed patcher's whole path.
  const std::string shown = source_name.substr(source_name.rfind('/') + 1);
  if (!found) return CopyFailure{not_found, SourceNotFound(source_name, kSeparators)};
  UniqueFd source(::open(found->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (source.get() < 0) {
    const int error = errno;
    return CopyFailure{not_found, error == ENOENT
                                      ? SourceNotFound(source_name, kSeparators)
                                      : CopyReason(error, destination, shown + " cannot be read")};
  }
  struct stat status {};
  if (::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return CopyFailure{not_found, shown + " is not a file"};
  }
  return CopyInto(source.get(), status, destination, not_found, shown);
}

// The interpreter's own COPY: the destination is replaced whole by a complete copy
// of the source. What COPY reports goes where its output is redirected.
CommandOutcome Copy(const ParsedCommandLine& parsed, const FoundNames& names) {
  Output output(names.output, parsed.append_output);
  std::optional<CopyFailure> failure;
  if (parsed.words.size() != 3) {
    failure = CopyFailure{"Required parameter missing\r\n", "copy needs two file names"};
  } else {
    failure = CopyFile(parsed.words[1], names.source, parsed.words[2]);
  }
  output.Report(failure ? failure->report : "        1 file(s) copied\r\n");
  output.Finish();
  return failure ? NotRun(std::move(failure->reason)) : CommandOutcome{};
}

// The ends of the pipe that takes a program's standard error, neither inherited
// by any other program.
struct ErrorPipe {
  UniqueFd read;
  UniqueFd write;
};

ErrorPipe OpenErrorPipe(std::string_view program_name) {
  int ends[2];
  if (const int error = OpenPipe(ends); error != 0) FailToStart(program_name, error);
  return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// What a program is started with, besides its environment: the program's file,
// its arguments and its standard input, output and error.
struct Launch {
  std::string path;
  std::vector<std::string> arguments;  ///< its name first
  int input;
  int output;
  int errors;
};

// Starts the program as a new program starts (StartProgram). nullopt when the
// file cannot be run; throws when the system has no memory, process or
// descriptor left to start it.
std::optional<pid_t> Spawn(Launch launch) {
  std::vector<char*> argv;
  argv.reserve(launch.arguments.size() + 1);
  for (std::string& argument : launch.arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const int standard[3] = {launch.input, launch.output, launch.errors};
  pid_t child = 0;
  const int started = StartProgram(launch.path.c_str(), argv.data(), standard, child);
  if (OutOfResources(started)) FailToStart(launch.arguments.front(), started);
  if (started != 0) return std::nullopt;
  return child;
}

// Reads the program's standard error to its end, keeping its tail, so that the
// program never blocks on a full pipe; then waits for the program to end and
// tells how it ended. Ctrl+Z stops the program with its child, both in the
// terminal's foreground group, and both go on together.
CommandOutcome Collect(std::string_view program_name, pid_t child, int errors, Output& output) {
  ErrorTail tail;
  char buffer[4096];
  for (;;) {
    // A stop that comes at any moment, even just before this wait, is acted on.
    WaitForReadable(errors);
    const ssize_t got = ::read(errors, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    tail.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) StopIfRequested();
  output.Finish();
  ThrowIfTerminationRequested();
  if (WIFEXITED(wait_status)) return ProgramEnded(program_name, WEXITSTATUS(wait_status), tail);
  return ProgramStopped(program_name, WTERMSIG(wait_status), tail);
}

// Whether `input`, opened as the file `name` of the line, is the file that
// `written` last wrote under that name, where it wrote one.
bool IsAsWritten(const PosixFileSystem* written, const std::optional<std::string>& name, int input) {
  if (written == nullptr || !name) return true;
  const auto identity = written->written().Find(*name);
  if (!identity) return true;
  struct stat status {};
  return ::fstat(input, &status) == 0 && FileIdentity{status.st_dev, status.st_ino} == *identity;
}

// Any program but COPY, started from the current directory with the line's
// redirections; its arguments name files of the directory, whatever their case.
CommandOutcome Start(const ParsedCommandLine& parsed, const FoundNames& names,
                     const PosixFileSystem* written) {
  const std::string& program_name = parsed.words[0];
  struct stat status {};
  if (!names.program || ::stat(names.program->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return NotRun(NotFound(program_name));
  }
  // The input is the file of that name itself, never one a link leads to: a link
  // put in the place of the script just written would have another file read.
  UniqueFd input(::open(names.input ? names.input->c_str() : "/dev/null", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (input.get() < 0) {
    const int error = errno;
    const std::string input_name = parsed.input.value_or("input");
    return Refused(program_name, error,
                   error == ENOENT ? NotFound(input_name) : input_name + " cannot be read");
  }
  // A file renamed over the script between its write and this open (a hard link of
  // another script, say) would have the program read another's commands.
  if (!IsAsWritten(written, parsed.input, input.get())) {
    return NotRun(ReplacedMeanwhile(*parsed.input));
  }
  Output output(names.output, parsed.append_output);
  if (output.error() != 0) {
    std::string reason = parsed.output.value_or("output") + " cannot be created";
    return output.in_the_way() ? NotRun(std::move(reason))
                               : Refused(program_name, output.error(), std::move(reason));
  }
  ErrorPipe errors = OpenErrorPipe(program_name);
  std::vector<std::string> arguments{program_name};
  arguments.insert(arguments.end(), names.arguments.begin(), names.arguments.end());
  const auto child =
      Spawn({"./" + *names.program, std::move(arguments), input.get(), output.fd(), errors.write.get()});
  if (!child) return NotRun(program_name + " cannot be run");
  errors.write.Close();
  return Collect(program_name, *child, errors.read.get(), output);
}

}  // namespace

CommandOutcome PosixCommandInterpreter::Run(std::string_view command_line) {
  ThrowIfTooLong(command_line);
  const auto parsed = ParseCommandLine(command_line);
  if (!parsed) return NotRun("syntax error");
  if (parsed->words.empty()) return {};
  const FoundNames names = FindNames(*parsed);
  if (IsCopy(*parsed)) return Copy(*parsed, names);
  return Start(*parsed, names, written_);
}

}  // namespace platform
