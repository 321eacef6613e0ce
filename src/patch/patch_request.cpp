#include "patch/patch_request.hpp"

#include "patcher/contract.hpp"
#include "platform/faces/failure.hpp"

namespace patch {

namespace {

// The value of lower-case hexadecimal digits; the tables hold nothing else.
unsigned HexValue(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
  return value;
}

}  // namespace

std::string PatchScript(std::span<const PatchRequest> requests) {
  std::string script;
  const auto add = [&](std::string_view line) { script.append(line).append("\r\n"); };
  for (const PatchRequest& request : requests) {
    add(request.address_text);
    add(request.colour_code);
  }
  add("w");
  add("q");
  return script;
}

std::size_t FileOffsetOf(std::string_view address_text) {
  // The address text is the enter command "e" and the address.
  return HexValue(address_text.substr(1)) - patcher::kLoadAddress;
}

std::string_view FileErrorWords(platform::FileError error) {
  return std::string_view(patcher::ReasonOf(error).words);
}

std::optional<std::string_view> WhyNoByteAt(const platform::LoadedFile& file, std::size_t offset) {
  if (file.error) return FileErrorWords(*file.error);
  // What the patcher says when the script's address lies beyond the file's end.
  if (offset >= file.bytes.size())
    return std::string_view(patcher::ReasonOf(patcher::Error::OutsideFile).words);
  return std::nullopt;
}

std::uint8_t ByteOfCode(std::string_view colour_code) {
  return static_cast<std::uint8_t>(HexValue(colour_code));
}

std::string CodeTextOf(std::uint8_t value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return {kDigits[value >> 4], kDigits[value & 0xF]};
}

std::string PatcherCommandLine(const PatchRequest& request) {
  std::string line(kPatcherCopy);
  line += ' ';
  line += request.aircraft_file;
  line += "<";
  line += kScriptFile;
  line += " >nul";
  return line;
}

std::string InstallCommand(platform::FileSystem& files, std::string_view installed_patcher) {
  // The simulator's own directory ships the patcher; that copy comes first. An
  // installed one is quoted because its path may hold blanks.
  std::string line = "Copy ";
  if (installed_patcher.empty() || files.Present(kShippedPatcher)) {
    line += kShippedPatcher;
  } else {
    // The quote would end the quoted word inside the path, and the rest of the path
    // would be read as more of the command line: another file copied, a redirection.
    if (installed_patcher.find('"') != std::string_view::npos) {
      throw platform::PlatformFailure(platform::Failure::IllegalFunctionCall, std::string(installed_patcher),
                                      "the installed patcher's path holds a double quote");
    }
    line += '"';
    line += installed_patcher;
    line += '"';
  }
  line += ' ';
  line += kPatcherCopy;
  line += " >nul";
  return line;
}

}  // namespace patch
