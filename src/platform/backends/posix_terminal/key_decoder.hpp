// Turns the bytes a terminal sends into the keys of a PC keyboard: ordinary
// characters, and extended keys as scan codes. Escape sequences are read to their
// end and either understood or dropped whole, so no byte of an unknown sequence
// ever arrives as a key.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faces/key.hpp"

namespace platform {

/// How long a lone Escape may wait for the rest of a sequence, in milliseconds.
inline constexpr int kEscapeTimeoutMs = 50;

struct KeyDecoderOptions {
  /// The terminal sends the codes of F11 to F20 for Shift+F1 to Shift+F10, as the
  /// Linux console and rxvt do.
  bool shifted_function_keys_as_f11_to_f20 = false;
  /// The terminal is the Linux console, whose Debian keymaps send F13 for Shift+F1.
  bool linux_console = false;
  /// Sequences from the terminal's terminfo entry, tried before the generic rules.
  std::vector<std::pair<std::string, Key>> terminfo_keys;
};

/// Chooses the options for a terminal type ($TERM); `terminfo_keys` stays empty.
KeyDecoderOptions KeyDecoderOptionsFor(std::string_view term);

class KeyDecoder {
 public:
  explicit KeyDecoder(KeyDecoderOptions options = {});

  /// Decodes `bytes`, appending the keys they complete to `keys`. A sequence cut
  /// between two calls is completed by the next.
  void Feed(std::string_view bytes, std::vector<Key>& keys);
  /// True when the bytes so far end in the middle of a sequence.
  bool Pending() const { return !pending_.empty(); }
  /// Ends a sequence the terminal did not complete in time: a lone Escape becomes
  /// the Escape key, Escape and one character Alt with it; anything else is dropped.
  void Timeout(std::vector<Key>& keys);

 private:
  void FeedByte(std::uint8_t byte, std::vector<Key>& keys);
  void Finish(std::vector<Key>& keys);
  void Emit(std::vector<Key>& keys, std::optional<Key> key);

  KeyDecoderOptions options_;
  std::string pending_;  // an unfinished escape sequence or UTF-8 character
  bool alt_ = false;     // an Escape came before the sequence
  bool overlong_ = false;
};

}  // namespace platform
