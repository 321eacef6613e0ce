/*
 * Turns a key and its modifiers into the key a PC would deliver. KeyWith settles extended keys
 * first, then Shift with Tab, then Alt, then Ctrl, so Alt decides when a character has both Alt
 * and Ctrl. WithAlt adds Alt to a key already formed, through AltCharacter or the scan code table.
 */
#include "platform/pc/pc_keys.hpp"

#include <string_view>

namespace platform {

// The parameter is one more than a set of bits: 6 gives 5, bits 1 and 4 together. Values of 1 or
// less mean no modifier.
int ModifiersOf(int parameter) { return parameter > 1 ? (parameter - 1) & 7 : 0; }

std::optional<Key> KeyWith(PlainKey key, int modifiers) {
  if (key.is_pc_key) return KeyOf(key.pc_key, modifiers);
  const std::uint8_t c = key.character;
  if (c == kTabCharacter && (modifiers & kShift)) return ExtendedKey(kShiftTabScanCode);
  if (modifiers & kAlt) return AltCharacter(c);
  if (modifiers & kCtrl) {
    // Setting bit 0x20 folds capitals onto small letters: 'C' (0x43) becomes 0x63 and yields code
    // 3. Control characters land on 0x20 to 0x3F, never among the letters.
    const std::uint8_t lower = c | 0x20;
    if (lower >= 'a' && lower <= 'z') return CharacterKey(static_cast<std::uint8_t>(lower - 'a' + 1));
    if (c >= 0x20 && c != 0x7F) return std::nullopt;
  }
  return CharacterKey(c);
}

std::optional<Key> AltCharacter(std::uint8_t c) {
  const std::uint8_t lower = c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
  for (const AltRow& row : kAltRows) {
    const auto at = row.keys.find(static_cast<char>(lower));
    // The position in the row is the offset: the third key gives first_scan_code + 2.
    if (at != std::string_view::npos) return ExtendedKey(static_cast<std::uint8_t>(row.first_scan_code + at));
  }
  if (const auto at = kAltPunctuation.find(static_cast<char>(c)); at != std::string_view::npos) {
    return ExtendedKey(kAltPunctuationScanCodes[at]);
  }
  if (c == kEnterCharacter) return ExtendedKey(kAltEnterScanCode);
  if (c == kEscapeCharacter) return ExtendedKey(kAltEscapeScanCode);
  if (c == 0x7F || c == kBackspaceCharacter) return ExtendedKey(kAltBackspaceScanCode);
  return std::nullopt;
}

Key CharacterOf(std::uint8_t byte) {
  if (byte == 0x0A) return CharacterKey(kEnterCharacter);
  if (byte == 0x7F) return CharacterKey(kBackspaceCharacter);
  return CharacterKey(byte);
}

std::optional<Key> WithAlt(std::optional<Key> key, bool alt) {
  if (!key || !alt) return key;
  if (!key->extended) return AltCharacter(key->code);
  for (const ScanCodes& codes : kScanCodes) {
    if (key->code == codes.plain || key->code == codes.shift || key->code == codes.ctrl) {
      return ExtendedKey(codes.alt);
    }
  }
  // A scan code found in no row keeps its value.
  return key;
}

}  // namespace platform
