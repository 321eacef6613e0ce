#include "platform/fakes/fakes.hpp"

#include <algorithm>

#include "platform/pc/dos_names.hpp"

namespace platform::fake {

void FakeDisplay::Show(const Picture& picture) {
  ++shows;
  std::copy(picture.cells.begin(), picture.cells.end(), cells.begin());
  cursor_row = picture.cursor_row;
  cursor_column = picture.cursor_column;
}

void FakeKeyboard::TakeInput() {
  // Plays at most one key per call, and none while an earlier key is still readable.
  if (intercepting() && !Readable() && next_ < script_.size()) Accept(script_[next_++]);
}

void FakeKeyboard::WaitForInput() {
  ++waits;
  if (on_wait) on_wait();
  throw KeysExhausted{};
}

CommandOutcome FakeCommandInterpreter::Run(std::string_view command_line) {
  command_lines.emplace_back(command_line);
  if (on_run) return on_run(command_line);
  return {};
}

std::optional<WriteRefusal> FakeFileSystem::WriteTextFile(std::string_view name, std::string_view content) {
  writes.emplace_back(name);
  if (on_write) on_write(name);
  // Looked up after `on_write`, so the hook can still make this very write fail; a failed write
  // leaves the old content.
  if (auto failure = write_failures.find(name); failure != write_failures.end()) return failure->second;
  files[std::string(name)] = std::string(content);
  return std::nullopt;
}

bool FakeFileSystem::Present(std::string_view name) {
  return std::any_of(files.begin(), files.end(),
                     [&](const auto& file) { return SameDosName(file.first, name); });
}

RemoveResult FakeFileSystem::Remove(std::string_view name) {
  removals.emplace_back(name);
  if (std::find(refused_removals.begin(), refused_removals.end(), name) != refused_removals.end()) {
    return RemoveResult::Refused;
  }
  // Takes the exact spelling, unlike Present; erase returns 0 when no such name is held.
  return files.erase(std::string(name)) > 0 ? RemoveResult::Removed : RemoveResult::NotPresent;
}

}  // namespace platform::fake
