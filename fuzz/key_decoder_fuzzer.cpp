// Fuzzes the key decoder with any bytes, cut anywhere: it must never crash or
// hang, must decode the same keys however the bytes are cut, and must let no byte
// of a sequence it does not understand through as a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backends/posix_terminal/key_decoder.hpp"

namespace {

std::vector<platform::Key> Decode(std::string_view bytes, std::size_t cut, bool linux_console) {
  platform::KeyDecoder decoder(platform::KeyDecoderOptionsFor(linux_console ? "linux" : "xterm"));
  std::vector<platform::Key> keys;
  decoder.Feed(bytes.substr(0, cut), keys);
  decoder.Feed(bytes.substr(cut), keys);
  decoder.Timeout(keys);
  return keys;
}

// A control sequence whose final byte names no key: its bytes must all vanish.
std::string UnknownSequence(std::string_view seed) {
  static constexpr std::string_view kFinals = "GIJKLMNOTUVWXYefghijklmnopqrstvwxyz`{|}";
  std::string sequence = "\x1b[";
  for (std::size_t i = 1; i < seed.size(); ++i) sequence += static_cast<char>(0x30 + (seed[i] & 0x0F));
  sequence += kFinals[seed.empty() ? 0 : static_cast<unsigned char>(seed[0]) % kFinals.size()];
  return sequence;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = input.empty() ? 0 : data[0] % (input.size() + 1);
  const bool linux_console = (data[0] & 0x80) != 0;

  const std::vector<platform::Key> whole = Decode(input, input.size(), linux_console);
  if (Decode(input, cut, linux_console) != whole) std::abort();

  const std::string unknown = UnknownSequence(input.substr(0, 12)) + "x";
  const std::vector<platform::Key> keys = Decode(unknown, cut % unknown.size(), linux_console);
  if (keys.size() != 1 || keys[0] != platform::CharacterKey('x')) std::abort();
  return 0;
}
