#include "platform/backends/win32_dos/win32_command_interpreter.hpp"

#include <windows.h>

#include "platform/backends/win32_dos/console_control.hpp"
#include "platform/backends/win32_dos/win32_handle.hpp"
#include "platform/backends/win32_dos/win32_text.hpp"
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

CommandOutcome Failed(std::string reason) { return {false, std::move(reason)}; }

// The last line that is not empty of what the programs wrote to standard error.
std::string LastLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  const auto end = text.find_last_of("\r\n");
  if (end != std::string_view::npos) text.remove_prefix(end + 1);
  return std::string(text);
}

// The program a command line starts, as the interpreter reads its first word.
std::string_view FirstWord(std::string_view line) {
  const auto start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return line.substr(0, line.find_first_of(" \t<>|"));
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
  if (command_line.size() > kMaxCommandLineLength) {
    throw PlatformFailure(Failure::IllegalFunctionCall, std::string(command_line.substr(0, 20)) + "...",
                          "command line longer than 124 characters");
  }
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
  // The interpreter's own words for a program it cannot find differ from one
  // version to the next; a program file that is not there says it plainly.
  const std::string program(FirstWord(command_line));
  if (program.find('.') != std::string::npos &&
      ::GetFileAttributesW(Widen(program).c_str()) == INVALID_FILE_ATTRIBUTES) {
    return Failed(program + " not found");
  }
  std::string reason = LastLine(errors);
  if (reason.empty()) reason = program + ": ended with status " + std::to_string(status);
  return Failed(std::move(reason));
}

}  // namespace platform
