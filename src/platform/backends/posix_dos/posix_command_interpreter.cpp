#include "platform/backends/posix_dos/posix_command_interpreter.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/backends/posix_dos/dos_names.hpp"
#include "platform/backends/posix_dos/file_copy.hpp"
#include "platform/backends/posix_dos/file_replacement.hpp"
#include "platform/backends/posix_dos/posix_fd.hpp"
#include "platform/backends/posix_dos/signals.hpp"
#include "platform/backends/posix_dos/system_errors.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"

extern char** environ;

namespace platform {

namespace {

CommandOutcome Failed(std::string reason) { return NotRun(std::move(reason)); }

// Errors for want of memory, processes or descriptors: the command cannot be
// started at all, which ends the program, where any other error is the command's.
bool OutOfResources(int error) {
  return error == ENOMEM || error == EAGAIN || error == EMFILE || error == ENFILE;
}

[[noreturn]] void FailToStart(std::string_view program_name, int error) {
  throw PlatformFailure(FailureOfStarting(error), std::string(program_name), std::strerror(error));
}

// Where a command's standard output goes: the null device; for ">file" the file
// made anew, put in place whole when the command has ended; for ">>file" the end
// of a plain file (one that is neither a link nor one of several names), created
// where it is absent. No link is ever written through.
class Output {
 public:
  explicit Output(const ParsedCommandLine& parsed) {
    if (!parsed.output || IsNullDevice(*parsed.output)) {
      plain_.Reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    } else {
      const std::string name = FindDosName(*parsed.output).value_or(*parsed.output);
      if (const int refusal = DosReplaceable(name); refusal != 0) {
        error_ = refusal;
        return;
      }
      if (!parsed.append_output) {
        replacement_.emplace(name, 0666);
        error_ = replacement_->error();
        return;
      }
      plain_.Reset(::open(name.c_str(),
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
  int fd() const { return replacement_ ? replacement_->fd() : plain_.get(); }
  /// Puts a file made anew in place.
  void Finish() {
    if (replacement_ && error_ == 0) replacement_->Replace();
  }

 private:
  UniqueFd plain_;
  std::optional<FileReplacement> replacement_;
  int error_ = 0;
};

// A full disk, a full quota or a file-size limit.
bool NoRoom(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

// Why a copy failed, in the few words of a notice: the cause the user can mend
// when the error tells it, else `otherwise`.
std::string CopyReason(int error, const std::string& destination, std::string otherwise) {
  if (NoRoom(error)) return "no room for " + destination;
  if (error == EMFILE || error == ENFILE) return "too many files open";
  return otherwise;
}

// The interpreter's own COPY: the destination is replaced whole by a complete copy
// of the source, made under its temporary name and renamed into place, runnable
// like the source. Only a regular file is copied: a FIFO or a device would never
// end. What COPY reports goes where its output is redirected.
CommandOutcome Copy(const ParsedCommandLine& parsed) {
  Output output(parsed);
  auto report = [&](std::string_view text, std::string reason) {
    if (output.error() == 0) WriteAll(output.fd(), text);
    output.Finish();
    return Failed(std::move(reason));
  };
  if (parsed.words.size() != 3) return report("Required parameter missing\r\n", "copy needs two file names");
  const std::string& source_name = parsed.words[1];
  const std::string& destination = parsed.words[2];
  const std::string not_found = "File not found - " + source_name + "\r\n";
  // The reasons name the source by its file name alone, so that they fit a notice
  // even when it is an installed patcher's whole path.
  const std::string shown = source_name.substr(source_name.rfind('/') + 1);
  const std::string missing = shown + (shown.size() == source_name.size() ? " not found here" : " not found");
  const auto source_path = FindDosName(source_name);
  if (!source_path) return report(not_found, missing);

  UniqueFd source(::open(source_path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (source.get() < 0) {
    const int error = errno;
    return report(not_found,
                  error == ENOENT ? missing : CopyReason(error, destination, shown + " cannot be read"));
  }
  struct stat status {};
  if (::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return report(not_found, shown + " is not a file");
  }

  FileReplacement copy(destination, 0600);
  if (copy.error() != 0) {
    return report("File creation error\r\n",
                  CopyReason(copy.error(), destination, destination + " cannot be created"));
  }
  const CopyResult copied = CopyContents(source.get(), copy.fd(), status.st_size);
  if (copied.in_reading) {
    return report(not_found, CopyReason(copied.error, destination, shown + " cannot be read"));
  }
  int error = copied.error;
  if (error == 0 && ::fchmod(copy.fd(), status.st_mode & 0777) != 0) error = errno;
  if (const int closed = copy.Close(); error == 0) error = closed;
  if (error != 0) {
    return report(NoRoom(error) ? "Insufficient disk space\r\n" : "File creation error\r\n",
                  CopyReason(error, destination, destination + " cannot be written"));
  }
  if (copy.Replace() != 0) return report("File creation error\r\n", destination + " cannot be replaced");
  if (output.error() == 0) WriteAll(output.fd(), "        1 file(s) copied\r\n");
  output.Finish();
  return {};
}

// The last line of what a program wrote to its standard error.
std::string LastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const auto end = text.find_last_of("\r\n");
  if (end != std::string_view::npos) text.remove_prefix(end + 1);
  return std::string(text);
}

CommandOutcome Start(const ParsedCommandLine& parsed) {
  const std::string& program_name = parsed.words[0];
  const auto program = FindDosName(program_name);
  struct stat status {};
  if (!program || ::stat(program->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return Failed(program_name + " not found");
  }
  UniqueFd input(
      parsed.input ? ::open(FindDosName(*parsed.input).value_or(*parsed.input).c_str(), O_RDONLY | O_CLOEXEC)
                   : ::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) {
    if (OutOfResources(errno)) FailToStart(program_name, errno);
    return Failed(parsed.input.value_or("input") + " not found");
  }
  Output output(parsed);
  if (output.error() != 0) {
    if (OutOfResources(output.error())) FailToStart(program_name, output.error());
    return Failed(parsed.output.value_or("output") + " cannot be created");
  }
  int error_pipe[2];
  if (::pipe2(error_pipe, O_CLOEXEC) != 0) FailToStart(program_name, errno);
  UniqueFd error_read(error_pipe[0]);
  UniqueFd error_write(error_pipe[1]);

  // Arguments name files of the current directory, whatever their case.
  std::vector<std::string> arguments{program_name};
  for (std::size_t i = 1; i < parsed.words.size(); ++i) {
    arguments.push_back(FindDosName(parsed.words[i]).value_or(parsed.words[i]));
  }
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string path = "./" + *program;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output.fd(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error_write.get(), STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigfillset(&defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (OutOfResources(spawned)) FailToStart(program_name, spawned);
  if (spawned != 0) return Failed(program_name + " cannot be run");
  error_write.Close();

  // Keep the tail of the program's standard error; read it to the end so the
  // program never blocks on a full pipe. Ctrl+Z stops the program with its child,
  // both in the terminal's foreground group, and both go on together.
  std::string errors;
  char buffer[4096];
  for (;;) {
    // A stop that comes at any moment, even just before this wait, is acted on.
    WaitForReadable(error_read.get());
    const ssize_t got = ::read(error_read.get(), buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;
    errors.append(buffer, static_cast<std::size_t>(got));
    if (errors.size() > 8192) errors.erase(0, errors.size() - 4096);
  }
  int wait_status = 0;
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) StopIfRequested();
  output.Finish();
  ThrowIfTerminationRequested();

  if (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0) return {};
  std::string reason = LastLine(errors);
  if (reason.empty()) {
    reason = WIFEXITED(wait_status)
                 ? program_name + ": ended with status " + std::to_string(WEXITSTATUS(wait_status))
                 : program_name + ": stopped by signal " + std::to_string(WTERMSIG(wait_status));
  }
  return Failed(std::move(reason));
}

}  // namespace

CommandOutcome PosixCommandInterpreter::Run(std::string_view command_line) {
  ThrowIfTooLong(command_line);
  const auto parsed = ParseCommandLine(command_line);
  if (!parsed) return Failed("syntax error");
  if (parsed->words.empty()) return {};
  if (IsCopy(*parsed)) return Copy(*parsed);
  return Start(*parsed);
}

}  // namespace platform
