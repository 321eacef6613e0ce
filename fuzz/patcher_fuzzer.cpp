// Fuzzes the patcher's core, in memory, with any script against any small file.
// It must never crash, never change the file's length, change nothing without a
// "w" and no byte that no "e" addresses, and end every error line with the words
// of one of its reasons, the last of them those of its exit status.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "patcher/contract.hpp"
#include "patcher/debug_commands.hpp"
#include "patcher/line_reader.hpp"
#include "patcher/patcher.hpp"
#include "patcher/work_area.hpp"
#include "platform/fakes/fake_byte_files.hpp"
#include "platform/fakes/fake_streams.hpp"

namespace {

// What the script's lines can ask for, each line read as a command: more than
// the patcher does, since a value line or a line after "q" counts too.
struct Requests {
  int writes = 0;
  std::vector<unsigned> entries;  // the addresses of "e" commands
};

Requests ReadRequests(const std::string& script) {
  platform::fake::FakeInput input(script);
  patcher::LineReader reader(input);
  Requests requests;
  for (auto line = reader.Next(); line.status != patcher::LineReader::Status::End; line = reader.Next()) {
    if (line.status != patcher::LineReader::Status::Line) continue;
    const patcher::Command command = patcher::ParseCommand(line.text);
    if (command.kind == patcher::Command::Kind::Write) ++requests.writes;
    if (command.kind == patcher::Command::Kind::Enter) requests.entries.push_back(*command.address);
  }
  return requests;
}

// True when an "e" at one of `entries` can reach `address`: its values fill at
// most one line, after it or on the next.
bool Addressed(const std::vector<unsigned>& entries, unsigned address) {
  for (unsigned entry : entries) {
    if (entry <= address && address - entry < patcher::kMaxLineLength) return true;
  }
  return false;
}

// The reason whose words end `line`, if any.
const patcher::Reason* ReasonEnding(std::string_view line) {
  for (const patcher::Reason& reason : patcher::kReasons) {
    if (line.ends_with(": " + std::string(reason.words))) return &reason;
  }
  return nullptr;
}

// True when every error line names a reason, and the exit status is the last
// one's, or success when there is none.
bool ErrorLinesTellTheStatus(std::string_view errors, int status) {
  const patcher::Reason* last = nullptr;
  while (!errors.empty()) {
    const auto end = errors.find('\n');
    if (end == std::string_view::npos) return false;
    const std::string_view line = errors.substr(0, end);
    if (!line.starts_with("d.exe: sim2.air: ")) return false;
    last = ReasonEnding(line);
    if (last == nullptr) return false;
    errors.remove_prefix(end + 1);
  }
  return status == (last != nullptr ? last->exit_status : patcher::kSucceeded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t file_size = 1 + data[0] % 64;
  if (size < 1 + file_size) return 0;
  const std::string content(reinterpret_cast<const char*>(data) + 1, file_size);
  const std::string script(reinterpret_cast<const char*>(data) + 1 + file_size, size - 1 - file_size);

  platform::fake::FakeByteFiles files;
  files.Put("SIM2.AIR", content);
  platform::fake::FakeInput input(script);
  platform::fake::FakeOutput out;
  platform::fake::FakeOutput errors;
  const base::Text arguments[] = {"sim2.air"};
  const int status = patcher::RunPatcher("d.exe", arguments, files, input, out, errors);

  const Requests requests = ReadRequests(script);
  const std::string after = files.Text("SIM2.AIR");
  if (files.files.size() != 1 || after.size() != content.size()) std::abort();
  if (static_cast<int>(files.writes.size()) > requests.writes) std::abort();
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != content[i] &&
        !Addressed(requests.entries, patcher::kLoadAddress + static_cast<unsigned>(i))) {
      std::abort();
    }
  }
  if (!ErrorLinesTellTheStatus(errors.text, status)) std::abort();
  return 0;
}
