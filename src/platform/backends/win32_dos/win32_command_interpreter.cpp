#include "platform/backends/win32_dos/win32_command_interpreter.hpp"

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/backends/win32_system/system_errors.hpp"
#include "platform/backends/win32_system/win32_handle.hpp"
#include "platform/backends/win32_system/win32_text.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"
#include "platform/faces/termination.hpp"

namespace platform {

std::wstring InterpreterPath() {
  std::wstring value(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetEnvironmentVariableW(L"COMSPEC", value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return L"\\COMMAND.COM";
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

std::wstring InterpreterCommandLine(std::wstring_view interpreter, std::string_view command_line) {
  std::wstring line = L"\"";
  line += interpreter;
  line += L"\" /C ";
  line += std::wstring(Widen(command_line));
  return line;
}

namespace {

// Paths here end a directory's name with a backslash, a slash or a drive's colon.
constexpr std::string_view kSeparators = "\\/:";

bool Present(const std::string& name) {
  return !name.empty() && ::GetFileAttributesW(Widen(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The interpreter's own words for a file it cannot find differ from one version
// to the next and hardly fit a notice; a missing program or copy source is said
// plainly, as the program's other interpreter says it.
std::optional<std::string> MissingFile(const ParsedCommandLine& parsed) {
  const std::vector<std::string>& words = parsed.words;
  if (IsCopy(parsed) && words.size() >= 2) {
    if (Present(words[1])) return std::nullopt;
    return SourceNotFound(words[1], kSeparators);
  }
  if (words[0].find('.') != std::string::npos && !Present(words[0])) return NotFound(words[0]);
  return std::nullopt;
}

// How the command line (as `parsed`) ended, from the interpreter's exit status
// `status`, which is that of the program it ran last.
CommandOutcome Classify(const std::optional<ParsedCommandLine>& parsed, std::wstring_view interpreter,
                        DWORD status, const ErrorTail& errors) {
  const bool has_words = parsed && !parsed->words.empty();
  if (status != 0 && has_words) {
    if (auto missing = MissingFile(*parsed)) return NotRun(std::move(*missing));
  }
  return ProgramEnded(has_words ? parsed->words[0] : std::string(Narrow(interpreter)),
                      static_cast<int>(status), errors);
}

// A handle of the null device that the interpreter inherits.
UniqueHandle OpenNull(DWORD access) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return UniqueHandle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    OPEN_EXISTING, 0, nullptr));
}

[[noreturn]] void FailToStart(std::wstring_view interpreter, DWORD error) {
  throw PlatformFailure(FailureOfStarting(error), std::string(Narrow(interpreter)), SystemMessage(error));
}

// The pipe that takes the standard error of the interpreter and of every program
// it starts. Only the write end is inherited, so the read end sees the end of the
// data once they all have ended.
struct ErrorPipe {
  UniqueHandle read;
  UniqueHandle write;
};

ErrorPipe OpenErrorPipe(std::wstring_view interpreter) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (::CreatePipe(&read_end, &write_end, &inherited, 0) == 0) FailToStart(interpreter, ::GetLastError());
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  return {UniqueHandle(read_end), UniqueHandle(write_end)};
}

// Starts the interpreter on `command_line` with the null device as its standard
// input and output and `errors` as its standard error; its process.
UniqueHandle StartInterpreter(const std::wstring& interpreter, std::string_view command_line, HANDLE errors) {
  UniqueHandle null_input = OpenNull(GENERIC_READ);
  UniqueHandle null_output = OpenNull(GENERIC_WRITE);
  if (!null_input || !null_output) FailToStart(interpreter, ::GetLastError());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.get();
  startup.hStdOutput = null_output.get();
  startup.hStdError = errors;
  std::wstring line = InterpreterCommandLine(interpreter, command_line);
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       nullptr, nullptr, &startup, &process) == 0) {
    FailToStart(interpreter, ::GetLastError());
  }
  UniqueHandle(process.hThread).Close();
  return UniqueHandle(process.hProcess);
}

// Reads standard error to its end, keeping its tail, so that no program ever
// blocks on a full pipe.
ErrorTail ReadToEnd(HANDLE errors) {
  ErrorTail tail;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(errors, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    tail.Append(std::string_view(buffer, got));
  }
  return tail;
}

// The input file of a command line, held open for reading alone while the
// interpreter runs: no other program may then write it, delete it or rename
// another file over it.
struct HeldInput {
  UniqueHandle file;
  std::optional<std::string> refusal;  ///< why the line does not run
};

// Holds the file that the command line (as `parsed`) reads as its standard input
// when it is one that `written` wrote, and tells whether it is still that file. A
// file that is not there is left to the interpreter, which says so in its own words.
HeldInput HoldInput(const Win32FileSystem* written, const std::optional<ParsedCommandLine>& parsed) {
  if (written == nullptr || !parsed || !parsed->input) return {};
  const auto identity = written->written().Find(*parsed->input);
  if (!identity) return {};
  HeldInput held{UniqueHandle(::CreateFileW(Widen(*parsed->input).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr)),
                 std::nullopt};
  if (!held.file) {
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      held.refusal = *parsed->input + " cannot be read";
    }
    return held;
  }
  if (IdentityOf(held.file.get()) != identity) held.refusal = ReplacedMeanwhile(*parsed->input);
  return held;
}

}  // namespace

CommandOutcome Win32CommandInterpreter::Run(std::string_view command_line) {
  ThrowIfTooLong(command_line);
  const auto parsed = ParseCommandLine(command_line);
  const HeldInput input = HoldInput(written_, parsed);
  if (input.refusal) return NotRun(*input.refusal);
  const std::wstring interpreter = InterpreterPath();
  ErrorPipe errors = OpenErrorPipe(interpreter);
  const UniqueHandle child = StartInterpreter(interpreter, command_line, errors.write.get());
  errors.write.Close();
  const ErrorTail tail = ReadToEnd(errors.read.get());
  ::WaitForSingleObject(child.get(), INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.get(), &status);
  ThrowIfTerminationRequested();
  return Classify(parsed, interpreter, status, tail);
}

}  // namespace platform
