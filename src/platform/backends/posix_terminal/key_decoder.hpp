// Turns the bytes a terminal sends into the keys of a PC keyboard: ordinary
// characters, and extended keys as scan codes. Escape sequences are read to their
// end, taken apart, and looked up in constant tables of what terminals send;
// a sequence that no row names is dropped whole, so no byte of it ever arrives
// as a key.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/faces/key.hpp"
#include "platform/pc/pc_keys.hpp"

namespace platform {

/// How long a lone Escape may wait for the rest of a sequence, in milliseconds.
inline constexpr int kEscapeTimeoutMs = 50;

/// How an escape sequence begins, as bits so that a row can name several: CSI is
/// ESC "[", SS3 is ESC "O"; the Linux console's F1 to F5 are ESC "[[" and one letter.
inline constexpr std::uint8_t kCsi = 1;
inline constexpr std::uint8_t kSs3 = 2;
inline constexpr std::uint8_t kLinuxBracket = 4;

/// One sequence a terminal sends for a key. The parameters of an xterm-style
/// sequence add their modifiers to the row's ("CSI 21;5 ~" is Ctrl+F10).
struct KeySequence {
  std::uint8_t introducers;  ///< kCsi, kSs3, kLinuxBracket or several of them
  char final;                ///< the sequence's last byte
  /// The first parameter, which names the key ("CSI 21 ~"); 0 when the final byte
  /// names it, and the first parameter is then absent or 1 ("CSI 1;5 P").
  int number;
  PlainKey key;       ///< the key, before modifiers
  int modifiers = 0;  ///< what the sequence stands for whatever its parameters say
};

struct KeyDecoderOptions {
  /// The terminal's own tables, for sequences whose meaning differs between
  /// terminals; tried in order before the table every terminal shares.
  std::vector<std::span<const KeySequence>> dialects;
  /// Sequences from the terminal's terminfo entry, tried before the tables.
  std::vector<std::pair<std::string, Key>> terminfo_keys;
};

/// Chooses the dialects for a terminal type ($TERM); `terminfo_keys` stays empty.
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
  // What the decoder is in the middle of; each has its own reader of the next byte.
  enum class State {
    kIdle,        // nothing begun: a byte is a key, or begins a sequence or a character
    kCharacter,   // the bytes of a UTF-8 character
    kEscape,      // an Escape, which may begin a sequence
    kSequence,    // a control sequence (CSI) or an SS3 sequence, to its final byte
    kLinuxFinal,  // "ESC [ [": the Linux console's F1 to F5, ended by the next byte
  };
  // What one byte came to, as a state's reader found it.
  enum class Found {
    kMore,      // the key goes on: more bytes are to come
    kKey,       // the byte completed a key, or was dropped; nothing is pending
    kSequence,  // the byte completed an escape sequence, pending_ holds it whole
    kStray,     // the byte is no part of what was begun: that is dropped, the byte read anew
  };

  void FeedByte(std::uint8_t byte, std::vector<Key>& keys);
  Found ReadIdle(std::uint8_t byte, std::vector<Key>& keys);
  Found ReadCharacter(std::uint8_t byte, std::vector<Key>& keys);
  Found ReadEscape(std::uint8_t byte, std::vector<Key>& keys);
  Found ReadSequence(std::uint8_t byte);
  Found ReadLinuxFinal(std::uint8_t byte);
  void Begin(State state, std::uint8_t byte);
  void Finish(std::vector<Key>& keys);
  void Emit(std::vector<Key>& keys, std::optional<Key> key);

  KeyDecoderOptions options_;
  State state_ = State::kIdle;
  std::string pending_;  // the bytes of the unfinished escape sequence or UTF-8 character
  bool alt_ = false;     // an Escape came before the sequence
  bool overlong_ = false;
};

}  // namespace platform
