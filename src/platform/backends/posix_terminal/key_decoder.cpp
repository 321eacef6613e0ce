#include "platform/backends/posix_terminal/key_decoder.hpp"

#include <array>
#include <optional>

#include "platform/pc/cp437.hpp"
#include "platform/pc/pc_keys.hpp"

namespace platform {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 64;

// The numbers of a control sequence's parameters ("1;5" is {1, 5}); an empty
// parameter is 0, and only the part before a ':' counts. `event` is the part
// after a ':' in the second parameter (kitty's press, repeat or release).
struct Parameters {
  std::vector<int> values;
  int event = 1;
  int at(std::size_t i) const { return i < values.size() ? values[i] : 0; }
};

Parameters ParseParameters(std::string_view text) {
  Parameters parameters;
  int value = 0;
  int sub = 0;
  bool in_sub = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int& target = in_sub ? sub : value;
      if (target < 1000000) target = target * 10 + (c - '0');
    } else if (c == ':') {
      in_sub = true;
      sub = 0;
    } else if (c == ';') {
      if (in_sub && parameters.values.size() == 1) parameters.event = sub;
      parameters.values.push_back(value);
      value = 0;
      in_sub = false;
    }
  }
  if (in_sub && parameters.values.size() == 1) parameters.event = sub;
  parameters.values.push_back(value);
  return parameters;
}

std::optional<PcKey> CursorKey(char final) {
  switch (final) {
    case 'A': return PcKey::Up;
    case 'B': return PcKey::Down;
    case 'C': return PcKey::Right;
    case 'D': return PcKey::Left;
    case 'H': return PcKey::Home;
    case 'F': return PcKey::End;
    default: return std::nullopt;
  }
}

std::optional<PcKey> FunctionKey1To4(char final) {
  switch (final) {
    case 'P': return PcKey::F1;
    case 'Q': return PcKey::F2;
    case 'R': return PcKey::F3;
    case 'S': return PcKey::F4;
    default: return std::nullopt;
  }
}

// The keys of "CSI n ~": the VT220 editing keys and function keys.
std::optional<PcKey> TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return PcKey::Home;
    case 2: return PcKey::Insert;
    case 3: return PcKey::Delete;
    case 4:
    case 8: return PcKey::End;
    case 5: return PcKey::PageUp;
    case 6: return PcKey::PageDown;
    case 11: return PcKey::F1;
    case 12: return PcKey::F2;
    case 13: return PcKey::F3;
    case 14: return PcKey::F4;
    case 15: return PcKey::F5;
    case 17: return PcKey::F6;
    case 18: return PcKey::F7;
    case 19: return PcKey::F8;
    case 20: return PcKey::F9;
    case 21: return PcKey::F10;
    case 23: return PcKey::F11;
    case 24: return PcKey::F12;
    default: return std::nullopt;
  }
}

// The codes of F11 to F20, which the Linux console and rxvt send for Shift+F1
// to Shift+F10; F10 + index is Shift+F1 + index.
int ShiftedFunctionIndex(int n) {
  static constexpr int kCodes[] = {23, 24, 25, 26, 28, 29, 31, 32, 33, 34};
  for (int i = 0; i < 10; ++i) {
    if (kCodes[i] == n) return i;
  }
  return -1;
}

// Keys of kitty's "CSI code u", with the keypad's own codes.
std::optional<Key> KittyKey(int code, int modifiers) {
  switch (code) {
    case 13:
    case 57414: return modifiers & kAlt ? ExtendedKey(kAltEnterScanCode) : CharacterKey(kEnterCharacter);
    case 27: return modifiers & kAlt ? ExtendedKey(kAltEscapeScanCode) : CharacterKey(kEscapeCharacter);
    case 9: return modifiers & kShift ? ExtendedKey(kShiftTabScanCode) : CharacterKey(kTabCharacter);
    case 127:
      return modifiers & kAlt ? ExtendedKey(kAltBackspaceScanCode) : CharacterKey(kBackspaceCharacter);
    case 57417: return KeyOf(PcKey::Left, modifiers);
    case 57418: return KeyOf(PcKey::Right, modifiers);
    case 57419: return KeyOf(PcKey::Up, modifiers);
    case 57420: return KeyOf(PcKey::Down, modifiers);
    case 57421: return KeyOf(PcKey::PageUp, modifiers);
    case 57422: return KeyOf(PcKey::PageDown, modifiers);
    case 57423: return KeyOf(PcKey::Home, modifiers);
    case 57424: return KeyOf(PcKey::End, modifiers);
    case 57425: return KeyOf(PcKey::Insert, modifiers);
    case 57426: return KeyOf(PcKey::Delete, modifiers);
    default: break;
  }
  if (code >= 57399 && code <= 57408) return CharacterKey(static_cast<std::uint8_t>('0' + code - 57399));
  if (code < 32 || code > 0x10FFFF) return std::nullopt;
  if (modifiers & kAlt) return code < 128 ? AltCharacter(static_cast<std::uint8_t>(code)) : std::nullopt;
  if (modifiers & kCtrl) {
    if (code >= 'a' && code <= 'z') return CharacterKey(static_cast<std::uint8_t>(code - 'a' + 1));
    if (code >= 'A' && code <= 'Z') return CharacterKey(static_cast<std::uint8_t>(code - 'A' + 1));
    return std::nullopt;
  }
  if (const auto cp437 = UnicodeToCp437(static_cast<char32_t>(code))) return CharacterKey(*cp437);
  return std::nullopt;
}

}  // namespace

KeyDecoderOptions KeyDecoderOptionsFor(std::string_view term) {
  KeyDecoderOptions options;
  options.linux_console = term.starts_with("linux");
  options.shifted_function_keys_as_f11_to_f20 = options.linux_console || term.starts_with("rxvt");
  return options;
}

KeyDecoder::KeyDecoder(KeyDecoderOptions options) : options_(std::move(options)) {}

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  for (char byte : bytes) FeedByte(static_cast<std::uint8_t>(byte), keys);
}

void KeyDecoder::Emit(std::vector<Key>& keys, std::optional<Key> key) {
  if (key) keys.push_back(*key);
  pending_.clear();
  alt_ = false;
  overlong_ = false;
}

void KeyDecoder::Timeout(std::vector<Key>& keys) {
  if (pending_.size() == 1 && pending_[0] == static_cast<char>(kEsc)) {
    Emit(keys, alt_ ? ExtendedKey(kAltEscapeScanCode) : CharacterKey(kEscapeCharacter));
  } else if (pending_.size() == 2 && pending_[0] == static_cast<char>(kEsc) && !alt_) {
    // Alt as an Escape prefix, with "[" or "O", which also begin sequences.
    Emit(keys, AltCharacter(static_cast<std::uint8_t>(pending_[1])));
  } else {
    Emit(keys, std::nullopt);
  }
}

void KeyDecoder::FeedByte(std::uint8_t byte, std::vector<Key>& keys) {
  if (pending_.empty()) {
    if (byte == kEsc || (byte >= 0xC2 && byte <= 0xF4)) {
      pending_ += static_cast<char>(byte);  // an escape sequence or a UTF-8 character begins
    } else if (byte < 0x80) {
      keys.push_back(CharacterOf(byte));
    }
    return;
  }

  const auto lead = static_cast<std::uint8_t>(pending_[0]);
  if (lead != kEsc) {
    // A UTF-8 character: a typed letter the PC character set may have.
    if ((byte & 0xC0) != 0x80) {
      Emit(keys, std::nullopt);
      FeedByte(byte, keys);
      return;
    }
    pending_ += static_cast<char>(byte);
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (pending_.size() < length) return;
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (pending_[i] & 0x3F);
    const auto cp437 = UnicodeToCp437(code);
    Emit(keys, cp437 ? std::optional<Key>(CharacterKey(*cp437)) : std::nullopt);
    return;
  }

  // An escape sequence.
  if (pending_.size() == 1) {
    if (byte == kEsc) {
      if (alt_) {
        Emit(keys, ExtendedKey(kAltEscapeScanCode));  // Alt+Escape, and a new Escape begins
        pending_ += static_cast<char>(kEsc);
      } else {
        alt_ = true;  // Alt as an Escape prefix to a sequence
      }
      return;
    }
    if (byte == '[' || byte == 'O') {
      pending_ += static_cast<char>(byte);
      return;
    }
    pending_ += static_cast<char>(byte);
    Finish(keys);  // ESC and one character
    return;
  }

  const bool is_csi = pending_[1] == '[';
  // The Linux console's F1 to F5, "ESC [ [ A" to "ESC [ [ E", are not well-formed
  // control sequences and have a rule of their own.
  if (is_csi && pending_.size() == 2 && byte == '[') {
    pending_ += static_cast<char>(byte);
    return;
  }
  if (is_csi && pending_.size() == 3 && pending_[2] == '[') {
    pending_ += static_cast<char>(byte);
    Finish(keys);
    return;
  }

  if (byte < 0x20 || byte >= 0x7F) {
    // Not part of a sequence (an Escape among them): the sequence so far is dropped
    // and the byte starts over.
    Emit(keys, std::nullopt);
    FeedByte(byte, keys);
    return;
  }
  if (pending_.size() < kLongestSequence) {
    pending_ += static_cast<char>(byte);
  } else {
    overlong_ = true;
    pending_.back() = static_cast<char>(byte);
  }
  const bool parameter_or_intermediate = byte >= 0x20 && byte <= 0x3F;
  // rxvt ends its shifted keys with "$", which control sequences otherwise use as
  // an intermediate byte; it counts as the end after plain digits.
  const bool rxvt_dollar =
      byte == '$' && is_csi && pending_.size() > 3 && pending_.find_first_of("<=>?", 2) == std::string::npos;
  if (parameter_or_intermediate && !rxvt_dollar) return;
  Finish(keys);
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
  const std::string_view sequence(pending_);
  const char final = sequence.back();
  std::optional<Key> key;

  if (sequence.size() == 2) {
    key = AltCharacter(static_cast<std::uint8_t>(final));  // Alt as an Escape prefix
    Emit(keys, alt_ ? std::nullopt : key);
    return;
  }
  if (sequence.size() == 4 && sequence[2] == '[') {
    if (final >= 'A' && final <= 'E') key = KeyOf(static_cast<PcKey>(final - 'A'), 0);
    Emit(keys, WithAlt(key, alt_));
    return;
  }

  const bool is_csi = sequence[1] == '[';
  std::string_view body = sequence.substr(2, sequence.size() - 3);
  const bool private_marker =
      !body.empty() && std::string_view("<=>?").find(body[0]) != std::string_view::npos;
  const bool intermediates = body.find_first_of(" !\"#%&'()*+,-./") != std::string_view::npos;
  if (private_marker || intermediates) {
    Emit(keys, std::nullopt);  // reports and replies, never keys
    return;
  }
  const Parameters parameters = ParseParameters(body);
  const bool has_parameters = !body.empty();
  if (parameters.event == 3) {
    Emit(keys, std::nullopt);  // kitty reports a key's release too: no key press
    return;
  }

  if (!is_csi) {
    // SS3: cursor and function keys in application mode, the keypad, and some
    // terminals' modified F1 to F4 ("SS3 2 P", "SS3 1;2 P").
    const int modifiers = ModifiersOf(parameters.values.size() > 1 ? parameters.at(1) : parameters.at(0));
    if (const auto named = FunctionKey1To4(final)) {
      key = KeyOf(*named, modifiers);
    } else if (const auto cursor = CursorKey(final)) {
      key = KeyOf(*cursor, modifiers);
    } else if (final >= 'a' && final <= 'd') {
      key = KeyOf(final == 'a'   ? PcKey::Up
                  : final == 'b' ? PcKey::Down
                  : final == 'c' ? PcKey::Right
                                 : PcKey::Left,
                  kCtrl);
    } else if (final == 'M') {
      key = CharacterKey(kEnterCharacter);
    } else if (final >= 'p' && final <= 'y') {
      key = CharacterKey(static_cast<std::uint8_t>('0' + final - 'p'));
    } else if (const auto at = std::string_view("jklmno").find(final); at != std::string_view::npos) {
      key = CharacterKey(static_cast<std::uint8_t>("*+,-./"[at]));
    } else if (final == 'X') {
      key = CharacterKey('=');
    }
    Emit(keys, WithAlt(key, alt_));
    return;
  }

  const int first = parameters.at(0);
  const int modifiers = ModifiersOf(parameters.at(1));
  if (const auto cursor = CursorKey(final); cursor && first <= 1 && parameters.values.size() <= 2) {
    key = KeyOf(*cursor, modifiers);
  } else if (const auto named = FunctionKey1To4(final);
             named && first <= 1 && parameters.values.size() <= 2) {
    // "CSI 1;m P" from xterm and its kin; kitty's bare "CSI P" for F1.
    key = KeyOf(*named, modifiers);
  } else if (final == '~' || final == '^' || final == '@' || final == '$') {
    // rxvt marks Ctrl with "^", Shift with "$" and both with "@".
    int extra = final == '^' ? kCtrl : final == '$' ? kShift : final == '@' ? kCtrl | kShift : 0;
    const int index = ShiftedFunctionIndex(first);
    if (options_.linux_console && first == 25) {
      key = KeyOf(PcKey::F1, kShift | extra | modifiers);
    } else if (options_.shifted_function_keys_as_f11_to_f20 && index >= 0) {
      key = KeyOf(static_cast<PcKey>(index), kShift | extra | modifiers);
    } else if (const auto tilde = TildeKey(first)) {
      key = KeyOf(*tilde, extra | modifiers);
    }
  } else if (final >= 'a' && final <= 'd' && !has_parameters) {
    key = KeyOf(final == 'a'   ? PcKey::Up
                : final == 'b' ? PcKey::Down
                : final == 'c' ? PcKey::Right
                               : PcKey::Left,
                kShift);
  } else if (final == 'Z' && !has_parameters) {
    key = ExtendedKey(kShiftTabScanCode);
  } else if (final == 'u') {
    key = KittyKey(first, modifiers);
  }
  Emit(keys, WithAlt(key, alt_));
}

}  // namespace platform
