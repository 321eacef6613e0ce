#include "platform/backends/posix_terminal/key_decoder.hpp"

#include <optional>

#include "platform/faces/utf8.hpp"
#include "platform/pc/cp437.hpp"

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 64;

// The sequences that name the same key in every terminal that sends them.
constexpr KeySequence kCommonKeys[] = {
    // The cursor keys and F1 to F4 of xterm and its kin: "CSI A" or "SS3 A" (the
    // cursor keys' application mode), "CSI 1;5 A" with a modifier; kitty's F1 "CSI P";
    // older Konsole's and VTE's Shift+F1 "SS3 2 P" and "SS3 1;2 P".
    {kCsi | kSs3, 'A', 0, PcKey::Up},
    {kCsi | kSs3, 'B', 0, PcKey::Down},
    {kCsi | kSs3, 'C', 0, PcKey::Right},
    {kCsi | kSs3, 'D', 0, PcKey::Left},
    {kCsi | kSs3, 'H', 0, PcKey::Home},
    {kCsi | kSs3, 'F', 0, PcKey::End},
    {kCsi | kSs3, 'P', 0, PcKey::F1},
    {kCsi | kSs3, 'Q', 0, PcKey::F2},
    {kCsi | kSs3, 'R', 0, PcKey::F3},
    {kCsi | kSs3, 'S', 0, PcKey::F4},
    // The VT220's editing and function keys, "CSI n ~", which most terminals send.
    {kCsi, '~', 1, PcKey::Home},
    {kCsi, '~', 2, PcKey::Insert},
    {kCsi, '~', 3, PcKey::Delete},
    {kCsi, '~', 4, PcKey::End},
    {kCsi, '~', 5, PcKey::PageUp},
    {kCsi, '~', 6, PcKey::PageDown},
    {kCsi, '~', 7, PcKey::Home},
    {kCsi, '~', 8, PcKey::End},
    {kCsi, '~', 11, PcKey::F1},
    {kCsi, '~', 12, PcKey::F2},
    {kCsi, '~', 13, PcKey::F3},
    {kCsi, '~', 14, PcKey::F4},
    {kCsi, '~', 15, PcKey::F5},
    {kCsi, '~', 17, PcKey::F6},
    {kCsi, '~', 18, PcKey::F7},
    {kCsi, '~', 19, PcKey::F8},
    {kCsi, '~', 20, PcKey::F9},
    {kCsi, '~', 21, PcKey::F10},
    {kCsi, '~', 23, PcKey::F11},
    {kCsi, '~', 24, PcKey::F12},
    {kCsi, 'Z', 0, kTabCharacter, kShift},
    // The Linux console's F1 to F5.
    {kLinuxBracket, 'A', 0, PcKey::F1},
    {kLinuxBracket, 'B', 0, PcKey::F2},
    {kLinuxBracket, 'C', 0, PcKey::F3},
    {kLinuxBracket, 'D', 0, PcKey::F4},
    {kLinuxBracket, 'E', 0, PcKey::F5},
    // The keypad in application mode.
    {kSs3, 'M', 0, kEnterCharacter},
    {kSs3, 'p', 0, '0'},
    {kSs3, 'q', 0, '1'},
    {kSs3, 'r', 0, '2'},
    {kSs3, 's', 0, '3'},
    {kSs3, 't', 0, '4'},
    {kSs3, 'u', 0, '5'},
    {kSs3, 'v', 0, '6'},
    {kSs3, 'w', 0, '7'},
    {kSs3, 'x', 0, '8'},
    {kSs3, 'y', 0, '9'},
    {kSs3, 'j', 0, '*'},
    {kSs3, 'k', 0, '+'},
    {kSs3, 'l', 0, ','},
    {kSs3, 'm', 0, '-'},
    {kSs3, 'n', 0, '.'},
    {kSs3, 'o', 0, '/'},
    {kSs3, 'X', 0, '='},
    // kitty's keyboard protocol, "CSI code;modifiers u": the keys it numbers itself.
    // Any other code is the code point of the key's character.
    {kCsi, 'u', 9, kTabCharacter},
    {kCsi, 'u', 13, kEnterCharacter},
    {kCsi, 'u', 27, kEscapeCharacter},
    {kCsi, 'u', 127, kBackspaceCharacter},
    {kCsi, 'u', 57399, '0'},
    {kCsi, 'u', 57400, '1'},
    {kCsi, 'u', 57401, '2'},
    {kCsi, 'u', 57402, '3'},
    {kCsi, 'u', 57403, '4'},
    {kCsi, 'u', 57404, '5'},
    {kCsi, 'u', 57405, '6'},
    {kCsi, 'u', 57406, '7'},
    {kCsi, 'u', 57407, '8'},
    {kCsi, 'u', 57408, '9'},
    {kCsi, 'u', 57414, kEnterCharacter},
    {kCsi, 'u', 57417, PcKey::Left},
    {kCsi, 'u', 57418, PcKey::Right},
    {kCsi, 'u', 57419, PcKey::Up},
    {kCsi, 'u', 57420, PcKey::Down},
    {kCsi, 'u', 57421, PcKey::PageUp},
    {kCsi, 'u', 57422, PcKey::PageDown},
    {kCsi, 'u', 57423, PcKey::Home},
    {kCsi, 'u', 57424, PcKey::End},
    {kCsi, 'u', 57425, PcKey::Insert},
    {kCsi, 'u', 57426, PcKey::Delete},
};

// rxvt marks some modifiers in the final byte rather than in a parameter: the
// sequence means what the plain final byte means, with these modifiers.
struct ModifierFinal {
  std::uint8_t introducers;
  char final;
  char plain_final;
  int modifiers;
};
// clang-format off
constexpr ModifierFinal kModifierFinals[] = {
    {kCsi, '^', '~', kCtrl},           // Ctrl+F1 is "CSI 11 ^"
    {kCsi, '$', '~', kShift},          // Shift+Insert is "CSI 2 $"
    {kCsi, '@', '~', kCtrl | kShift},  // Ctrl+Shift+F1 is "CSI 23 @"
    {kCsi, 'a', 'A', kShift},          // Shift+Up is "CSI a"
    {kCsi, 'b', 'B', kShift},
    {kCsi, 'c', 'C', kShift},
    {kCsi, 'd', 'D', kShift},
    {kSs3, 'a', 'A', kCtrl},           // Ctrl+Up is "SS3 a"
    {kSs3, 'b', 'B', kCtrl},
    {kSs3, 'c', 'C', kCtrl},
    {kSs3, 'd', 'D', kCtrl},
};
// clang-format on

// The Linux console and rxvt send the codes of F11 to F20 for Shift+F1 to Shift+F10.
constexpr KeySequence kShiftedFunctionKeys[] = {
    {kCsi, '~', 23, PcKey::F1, kShift},   // F11's code
    {kCsi, '~', 24, PcKey::F2, kShift},   // F12's code
    {kCsi, '~', 25, PcKey::F3, kShift},   // F13's code
    {kCsi, '~', 26, PcKey::F4, kShift},   // F14's code
    {kCsi, '~', 28, PcKey::F5, kShift},   // F15's code
    {kCsi, '~', 29, PcKey::F6, kShift},   // F16's code
    {kCsi, '~', 31, PcKey::F7, kShift},   // F17's code
    {kCsi, '~', 32, PcKey::F8, kShift},   // F18's code
    {kCsi, '~', 33, PcKey::F9, kShift},   // F19's code
    {kCsi, '~', 34, PcKey::F10, kShift},  // F20's code
};

// The Linux console with Debian's keymaps sends F13's code for Shift+F1.
constexpr KeySequence kLinuxConsoleKeys[] = {
    {kCsi, '~', 25, PcKey::F1, kShift},
};

// kitty reports a key's release too, as event 3; a release is no key press.
constexpr int kKittyRelease = 3;

// A complete escape sequence taken apart.
struct Sequence {
  std::uint8_t introducer = kCsi;
  bool reply = false;          // private parameters or intermediate bytes: a report or reply, never a key
  int number = 0;              // the first parameter
  bool named_by_final = true;  // the parameters name no key: at most "1" and a modifier
  int modifiers = 0;           // of the modifier parameter
  int event = 1;               // kitty's press (1), repeat (2) or release (3)
  char final = 0;
};

// Takes apart ESC, an introducer, parameters and intermediates, and a final byte.
// An empty parameter is 0, and only the part before a ':' counts; the part after
// a ':' in the second parameter is kitty's event.
Sequence Parse(std::string_view bytes) {
  Sequence sequence;
  std::size_t start = 2;
  if (bytes[1] == 'O') {
    sequence.introducer = kSs3;
  } else if (bytes.size() == 4 && bytes[2] == '[') {
    sequence.introducer = kLinuxBracket;
    start = 3;
  }
  sequence.final = bytes.back();
  const std::string_view parameters = bytes.substr(start, bytes.size() - start - 1);

  int values[2] = {0, 0};
  int beyond = 0;  // the parameters after the second, which no key uses
  int field = 0;
  int sub = 0;
  bool in_sub = false;
  for (const char c : parameters) {
    if (c >= '0' && c <= '9') {
      int& target = in_sub ? sub : field < 2 ? values[field] : beyond;
      if (target < 1000000) target = target * 10 + (c - '0');
    } else if (c == ':') {
      in_sub = true;
      sub = 0;
    } else if (c == ';') {
      if (in_sub && field == 1) sequence.event = sub;
      ++field;
      in_sub = false;
    } else {
      sequence.reply = true;  // a private marker "<=>?" or an intermediate byte
    }
  }
  if (in_sub && field == 1) sequence.event = sub;

  sequence.number = values[0];
  if (sequence.introducer == kSs3) {
    // SS3 carries at most a modifier: "SS3 2 P", "SS3 1;2 P".
    sequence.modifiers = ModifiersOf(field > 0 ? values[1] : values[0]);
  } else {
    sequence.modifiers = ModifiersOf(values[1]);
    sequence.named_by_final = values[0] <= 1 && field <= 1;
  }
  return sequence;
}

const KeySequence* Find(std::span<const KeySequence> table, const Sequence& sequence) {
  for (const KeySequence& row : table) {
    if (row.final == sequence.final && (row.introducers & sequence.introducer) != 0 &&
        (row.number != 0 ? row.number == sequence.number : sequence.named_by_final)) {
      return &row;
    }
  }
  return nullptr;
}

// kitty's "CSI code u" for a key that no row names: the code point of its character.
std::optional<Key> KittyCharacterKey(int code, int modifiers) {
  if (code < 0x20 || code > 0x10FFFF) return std::nullopt;
  const auto c =
      code < 0x80 ? std::optional<std::uint8_t>(code) : UnicodeToCp437(static_cast<char32_t>(code));
  return c ? KeyWith(*c, modifiers) : std::nullopt;
}

// The key of a complete sequence, with `held` (Alt, when an Escape came first) added
// to the modifiers the sequence carries.
std::optional<Key> KeyOfSequence(Sequence sequence, const KeyDecoderOptions& options, int held) {
  if (sequence.reply || sequence.event == kKittyRelease) return std::nullopt;
  for (const ModifierFinal& modifier : kModifierFinals) {
    if ((modifier.introducers & sequence.introducer) != 0 && modifier.final == sequence.final) {
      sequence.final = modifier.plain_final;
      sequence.modifiers |= modifier.modifiers;
      break;
    }
  }
  const KeySequence* row = nullptr;
  for (const std::span<const KeySequence> dialect : options.dialects) {
    if ((row = Find(dialect, sequence)) != nullptr) break;
  }
  if (row == nullptr) row = Find(kCommonKeys, sequence);

  const int modifiers = sequence.modifiers | held;
  if (row != nullptr) return KeyWith(row->key, row->modifiers | modifiers);
  if (sequence.introducer == kCsi && sequence.final == 'u')
    return KittyCharacterKey(sequence.number, modifiers);
  return std::nullopt;
}

}  // namespace

KeyDecoderOptions KeyDecoderOptionsFor(std::string_view term) {
  KeyDecoderOptions options;
  if (term.starts_with("linux")) options.dialects = {kLinuxConsoleKeys, kShiftedFunctionKeys};
  if (term.starts_with("rxvt")) options.dialects = {kShiftedFunctionKeys};
  return options;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {}

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  for (char byte : bytes) FeedByte(static_cast<std::uint8_t>(byte), keys);
}

void KeyDecoder::Emit(std::vector<Key>& keys, std::optional<Key> key) {
  if (key) keys.push_back(*key);
  state_ = State::kIdle;
  pending_.clear();
  alt_ = false;
  overlong_ = false;
}

void KeyDecoder::Begin(State state, std::uint8_t byte) {
  state_ = state;
  pending_ += static_cast<char>(byte);
}

void KeyDecoder::Timeout(std::vector<Key>& keys) {
  if (state_ == State::kEscape) {
    Emit(keys, alt_ ? ExtendedKey(kAltEscapeScanCode) : CharacterKey(kEscapeCharacter));
  } else if (state_ == State::kSequence && pending_.size() == 2 && !alt_) {
    // Alt as an Escape prefix, with "[" or "O", which also begin sequences.
    Emit(keys, AltCharacter(static_cast<std::uint8_t>(pending_[1])));
  } else {
    Emit(keys, std::nullopt);
  }
}

// Finds where a key ends, by the reader of the state the decoder is in; Finish
// finds what a sequence means. A stray byte ends what was begun and is read anew,
// as if nothing had been.
void KeyDecoder::FeedByte(std::uint8_t byte, std::vector<Key>& keys) {
  Found found = Found::kMore;
  switch (state_) {
    case State::kIdle: found = ReadIdle(byte, keys); break;
    case State::kCharacter: found = ReadCharacter(byte, keys); break;
    case State::kEscape: found = ReadEscape(byte, keys); break;
    case State::kSequence: found = ReadSequence(byte); break;
    case State::kLinuxFinal: found = ReadLinuxFinal(byte); break;
  }
  if (found == Found::kSequence) Finish(keys);
  if (found == Found::kStray) {
    Emit(keys, std::nullopt);
    ReadIdle(byte, keys);  // which takes every byte
  }
}

KeyDecoder::Found KeyDecoder::ReadIdle(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte == kEsc) {
    Begin(State::kEscape, byte);
    return Found::kMore;
  }
  if (byte >= 0xC2 && byte <= 0xF4) {
    Begin(State::kCharacter, byte);  // the lead byte of a UTF-8 character
    return Found::kMore;
  }
  if (byte < 0x80) keys.push_back(CharacterOf(byte));
  return Found::kKey;  // any other byte of 0x80 and above begins nothing, and is dropped
}

// A UTF-8 character: a typed letter the PC character set may have.
KeyDecoder::Found KeyDecoder::ReadCharacter(std::uint8_t byte, std::vector<Key>& keys) {
  if (!IsContinuationByte(byte)) return Found::kStray;
  pending_ += static_cast<char>(byte);
  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (pending_.size() < length) return Found::kMore;
  char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (pending_[i] & 0x3F);
  const auto cp437 = UnicodeToCp437(code);
  Emit(keys, cp437 ? std::optional<Key>(CharacterKey(*cp437)) : std::nullopt);
  return Found::kKey;
}

// After an Escape: another Escape, "[" or "O" that begin a sequence, or one
// character that ends one (Alt as an Escape prefix).
KeyDecoder::Found KeyDecoder::ReadEscape(std::uint8_t byte, std::vector<Key>& keys) {
  if (byte != kEsc) {
    if (byte != '[' && byte != 'O') {
      pending_ += static_cast<char>(byte);
      return Found::kSequence;  // ESC and one character
    }
    Begin(State::kSequence, byte);
    return Found::kMore;
  }
  if (!alt_) {
    alt_ = true;  // Alt as an Escape prefix to a sequence
    return Found::kMore;
  }
  Emit(keys, ExtendedKey(kAltEscapeScanCode));  // Alt+Escape, and a new Escape begins
  Begin(State::kEscape, byte);
  return Found::kMore;
}

// The parameters and intermediates of a sequence, up to its final byte.
KeyDecoder::Found KeyDecoder::ReadSequence(std::uint8_t byte) {
  const bool is_csi = pending_[1] == '[';
  // The Linux console's F1 to F5, "ESC [ [ A" to "ESC [ [ E", are not well-formed
  // control sequences: the byte after "ESC [ [" ends them.
  if (is_csi && pending_.size() == 2 && byte == '[') {
    Begin(State::kLinuxFinal, byte);
    return Found::kMore;
  }
  // Not part of a sequence (an Escape among them): the sequence so far is dropped.
  if (byte < 0x20 || byte >= 0x7F) return Found::kStray;
  if (pending_.size() < kLongestSequence) {
    pending_ += static_cast<char>(byte);
  } else {
    overlong_ = true;
    pending_.back() = static_cast<char>(byte);
  }
  const bool parameter_or_intermediate = byte >= 0x20 && byte <= 0x3F;
  // rxvt ends its shifted keys with "$", which control sequences otherwise use as
  // an intermediate byte; it counts as the end after plain parameters.
  const bool rxvt_dollar =
      byte == '$' && is_csi && pending_.size() > 3 && pending_.find_first_of("<=>?", 2) == std::string::npos;
  return parameter_or_intermediate && !rxvt_dollar ? Found::kMore : Found::kSequence;
}

KeyDecoder::Found KeyDecoder::ReadLinuxFinal(std::uint8_t byte) {
  pending_ += static_cast<char>(byte);
  return Found::kSequence;
}

// A complete sequence (or ESC and one character) in pending_: find its key.
void KeyDecoder::Finish(std::vector<Key>& keys) {
  if (overlong_) {
    Emit(keys, std::nullopt);
    return;
  }
  for (const auto& [sequence, key] : options_.terminfo_keys) {
    if (sequence == pending_) {
      Emit(keys, WithAlt(key, alt_));
      return;
    }
  }
  if (pending_.size() == 2) {
    // Alt as an Escape prefix; an Escape before that too is no key.
    Emit(keys, alt_ ? std::nullopt : AltCharacter(static_cast<std::uint8_t>(pending_[1])));
    return;
  }
  Emit(keys, KeyOfSequence(Parse(pending_), options_, alt_ ? kAlt : 0));
}

}  // namespace platform
