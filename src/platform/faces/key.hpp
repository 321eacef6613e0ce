// A key as the PC keyboard reports it to a program: one character, or a zero
// character followed by the key's scan code for the extended keys. Every scan
// code the program knows stands once, in the tables of this file; backends and
// tests name keys through them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

struct Key {
  std::uint8_t code = 0;  ///< the character, or the scan code of an extended key
  bool extended = false;  ///< true when the key arrives as a zero character then `code`

  /// The key's last character: what a menu judges the key by.
  std::uint8_t LastCharacter() const { return code; }
  friend bool operator==(const Key&, const Key&) = default;
};

/// An ordinary one-character key.
constexpr Key CharacterKey(std::uint8_t character) { return Key{character, false}; }
/// An extended key: a zero character followed by `scan_code`.
constexpr Key ExtendedKey(std::uint8_t scan_code) { return Key{scan_code, true}; }

inline constexpr std::uint8_t kEnterCharacter = 13;
inline constexpr std::uint8_t kEscapeCharacter = 27;
inline constexpr std::uint8_t kTabCharacter = 9;
inline constexpr std::uint8_t kBackspaceCharacter = 8;

/// The keys of a PC keyboard that arrive as extended keys, in the order of kScanCodes.
// clang-format off
enum class PcKey {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
};
// clang-format on

/// Modifier bits as terminals number them: a modifier parameter is 1 + their sum.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

/// The scan codes a PC gives for one key: alone, with Shift, with Ctrl, with Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

/// One row per PcKey, in its order.
inline constexpr std::array<ScanCodes, 22> kScanCodes{{
    {59, 84, 94, 104},     // F1
    {60, 85, 95, 105},     // F2
    {61, 86, 96, 106},     // F3
    {62, 87, 97, 107},     // F4
    {63, 88, 98, 108},     // F5
    {64, 89, 99, 109},     // F6
    {65, 90, 100, 110},    // F7
    {66, 91, 101, 111},    // F8
    {67, 92, 102, 112},    // F9
    {68, 93, 103, 113},    // F10
    {133, 135, 137, 139},  // F11
    {134, 136, 138, 140},  // F12
    {72, 72, 141, 152},    // Up
    {80, 80, 145, 160},    // Down
    {75, 75, 115, 155},    // Left
    {77, 77, 116, 157},    // Right
    {71, 71, 119, 151},    // Home
    {79, 79, 117, 159},    // End
    {73, 73, 132, 153},    // Page Up
    {81, 81, 118, 161},    // Page Down
    {82, 82, 146, 162},    // Insert
    {83, 83, 147, 163},    // Delete
}};

/// The scan codes of the character keys that become extended keys with a modifier.
inline constexpr std::uint8_t kShiftTabScanCode = 15;
inline constexpr std::uint8_t kAltEscapeScanCode = 1;
inline constexpr std::uint8_t kAltBackspaceScanCode = 14;
inline constexpr std::uint8_t kAltEnterScanCode = 28;

/// The scan codes of Alt with a letter, digit or punctuation key: each row of the
/// keyboard's letters counts up from its first code; the digits 1 to 9 and 0 from 120.
struct AltRow {
  std::string_view keys;
  std::uint8_t first_scan_code;
};
inline constexpr std::array<AltRow, 4> kAltRows{{
    {"qwertyuiop", 16},
    {"asdfghjkl", 30},
    {"zxcvbnm", 44},
    {"1234567890", 120},
}};
inline constexpr std::string_view kAltPunctuation = "[];'`\\,./-=";
inline constexpr std::array<std::uint8_t, 11> kAltPunctuationScanCodes = {26, 27, 39, 40,  41, 43,
                                                                          51, 52, 53, 130, 131};

constexpr const ScanCodes& ScanCodesOf(PcKey key) { return kScanCodes[static_cast<std::size_t>(key)]; }

/// The key a PC gives for `key` with `modifiers` (Alt wins over Ctrl over Shift).
constexpr Key KeyOf(PcKey key, int modifiers = 0) {
  const ScanCodes& codes = ScanCodesOf(key);
  if (modifiers & kAlt) return ExtendedKey(codes.alt);
  if (modifiers & kCtrl) return ExtendedKey(codes.ctrl);
  if (modifiers & kShift) return ExtendedKey(codes.shift);
  return ExtendedKey(codes.plain);
}

/// The two keys the program intercepts: F1 (start over) and F10 (quit).
enum class HotKey { F1, F10 };

/// Which hot key `key` is, whatever Shift, Ctrl or Alt was held with it.
constexpr std::optional<HotKey> HotKeyOf(Key key) {
  if (!key.extended) return std::nullopt;
  for (const auto& [hot_key, pc_key] :
       {std::pair{HotKey::F1, PcKey::F1}, std::pair{HotKey::F10, PcKey::F10}}) {
    const ScanCodes& codes = ScanCodesOf(pc_key);
    if (key.code == codes.plain || key.code == codes.shift || key.code == codes.ctrl ||
        key.code == codes.alt) {
      return hot_key;
    }
  }
  return std::nullopt;
}

}  // namespace platform
