#include "platform/dos/outcome_words.hpp"

#include <utility>

namespace platform {

namespace {

// The tail kept of a standard error: it is cut back to its last kKeep bytes once
// it holds more than twice that.
constexpr std::size_t kKeep = 4096;

std::string ReasonOr(const ErrorTail& errors, std::string otherwise) {
  std::string reason = errors.LastLine();
  return reason.empty() ? std::move(otherwise) : reason;
}

}  // namespace

void ErrorTail::Append(std::string_view bytes) {
  text_.append(bytes);
  // 8192 bytes stay as they are; at 8193 the first 4097 go. Waiting for twice the tail spares
  // moving the text at every append.
  if (text_.size() > 2 * kKeep) text_.erase(0, text_.size() - kKeep);
}

std::string ErrorTail::LastLine() const {
  std::string_view text = text_;
  // Trailing line ends go first, else "a\nb\r\n" would give an empty line instead of "b".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  const auto end = text.find_last_of("\r\n");
  if (end != std::string_view::npos) text.remove_prefix(end + 1);
  return std::string(text);
}

CommandOutcome NotRun(std::string reason) { return {false, std::move(reason), std::nullopt}; }

std::string NotFound(std::string_view name) { return std::string(name) + " not found"; }

std::string ReplacedMeanwhile(std::string_view name) { return std::string(name) + " was replaced meanwhile"; }

std::string SourceNotFound(std::string_view source, std::string_view separators) {
  const auto end_of_directory = source.find_last_of(separators);
  if (end_of_directory == std::string_view::npos) return NotFound(source) + " here";
  return NotFound(source.substr(end_of_directory + 1));
}

CommandOutcome ProgramEnded(std::string_view program, int status, const ErrorTail& errors) {
  if (status == 0) return {true, {}, status};
  // The number comes last and whole within a notice's width, whatever it is: 127
  // is no 12, itself one of the patcher's statuses.
  return {false, ReasonOr(errors, std::string(program) + " ended: status " + std::to_string(status)), status};
}

CommandOutcome ProgramStopped(std::string_view program, int signal_number, const ErrorTail& errors) {
  return NotRun(
      ReasonOr(errors, std::string(program) + ": stopped by signal " + std::to_string(signal_number)));
}

}  // namespace platform
