#include "platform/backends/win32_dos/win32_command_interpreter.hpp"

#include <windows.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/backends/win32_dos/console_control.hpp"
#include "platform/backends/win32_dos/win32_handle.hpp"
#include "platform/backends/win32_dos/win32_text.hpp"
#include "platform/dos/outcome_words.hpp"
#include "platform/dos/parse_command_line.hpp"
#include "platform/faces/failure.hpp"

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
  line += Widen(command_line);
  return line;
}

namespace {

CommandOutcome Failed(std::string reason) { return NotRun(std::move(reason)); }

// The last line that is not empty of what the programs wrote to standard error.
std::string LastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  const auto end = text.find_last_of("\r\n");
  if (end != std::string_view::npos) text.remove_prefix(end + 1);
  return std::string(text);
}

// The words of a command line before its first redirection, as the interpreter
// reads them: blank-separated, double quotes keeping blanks in a word.
std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false;
  bool in_word = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == '<' || c == '>' || c == '|')) {
      break;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::exchange(word, {}));
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

bool Present(const std::string& name) {
  return !name.empty() && ::GetFileAttributesW(Widen(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The interpreter's own words for a file it cannot find differ from one version
// to the next and hardly fit a notice; a missing program or copy source is said
// plainly, as the program's other interpreter says it.
std::optional<std::string> MissingFile(std::string_view command_line) {
  const std::vector<std::string> words = WordsOf(command_line);
  if (words.empty()) return std::nullopt;
  if (words.size() >= 2 &&
      ::CompareStringOrdinal(Widen(words[0]).c_str(), -1, L"copy", -1, TRUE) == CSTR_EQUAL) {
    if (Present(words[1])) return std::nullopt;
    const bool here = words[1].find_first_of("\\/:") == std::string::npos;
    return words[1] + (here ? " not found here" : " not found");
  }
  if (words[0].find('.') != std::string::npos && !Present(words[0])) return words[0] + " not found";
  return std::nullopt;
}

// A handle of the null device that the interpreter inherits.
UniqueHandle OpenNull(DWORD access) {
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return UniqueHandle(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                    OPEN_EXISTING, 0, nullptr));
}

[[noreturn]] void FailToStart(std::wstring_view interpreter, DWORD error) {
  const bool memory =
      error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT;
  throw PlatformFailure(memory ? Failure::OutOfMemory : Failure::IllegalFunctionCall, Narrow(interpreter),
                        SystemMessage(error));
}

}  // namespace

CommandOutcome Win32CommandInterpreter::Run(std::string_view command_line) {
  ThrowIfTooLong(command_line);
  const std::wstring interpreter = InterpreterPath();

  // Only the write end of the pipe goes to the interpreter, so the read end sees
  // the end of the data once it and every program it started have ended.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (::CreatePipe(&read_end, &write_end, &inherited, 0) == 0) FailToStart(interpreter, ::GetLastError());
  UniqueHandle errors_read(read_end);
  UniqueHandle errors_write(write_end);
  ::SetHandleInformation(errors_read.get(), HANDLE_FLAG_INHERIT, 0);
  UniqueHandle null_input = OpenNull(GENERIC_READ);
  UniqueHandle null_output = OpenNull(GENERIC_WRITE);
  if (!null_input || !null_output) FailToStart(interpreter, ::GetLastError());

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = null_input.get();
  startup.hStdOutput = null_output.get();
  startup.hStdError = errors_write.get();
  std::wstring line = InterpreterCommandLine(interpreter, command_line);
  PROCESS_INFORMATION process{};
  if (::CreateProcessW(interpreter.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                       nullptr, nullptr, &startup, &process) == 0) {
    FailToStart(interpreter, ::GetLastError());
  }
  UniqueHandle child(process.hProcess);
  UniqueHandle(process.hThread).Close();
  errors_write.Close();
  null_input.Close();
  null_output.Close();

  // Read standard error to its end, keeping its tail, so that no program ever
  // blocks on a full pipe.
  std::string errors;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(errors_read.get(), buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    errors.append(buffer, got);
    if (errors.size() > 8192) errors.erase(0, errors.size() - 4096);
  }
  ::WaitForSingleObject(child.get(), INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(child.get(), &status);
  ThrowIfTerminationRequested();

  if (status == 0) return {};
  if (auto missing = MissingFile(command_line)) return Failed(std::move(*missing));
  std::string reason = LastLine(errors);
  if (reason.empty()) {
    const std::vector<std::string> words = WordsOf(command_line);
    reason =
        (words.empty() ? Narrow(interpreter) : words[0]) + ": ended with status " + std::to_string(status);
  }
  return Failed(std::move(reason));
}

}  // namespace platform
