#include "platform/pc/pc_keys.hpp"

#include <array>
#include <string_view>

namespace platform {

namespace {

constexpr std::uint8_t kEscape = 0x1B;

// The scan codes of each Named key, in its order: plain, Shift, Ctrl, Alt.
struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ScanCodes, 22> kScanCodes{{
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

}  // namespace

Key NamedKey(Named named, int modifiers) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(named)];
  if (modifiers & kAlt) return ExtendedKey(codes.alt);
  if (modifiers & kCtrl) return ExtendedKey(codes.ctrl);
  if (modifiers & kShift) return ExtendedKey(codes.shift);
  return ExtendedKey(codes.plain);
}

int ModifiersOf(int parameter) { return parameter > 1 ? (parameter - 1) & 7 : 0; }

std::optional<Key> AltCharacter(std::uint8_t c) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  static constexpr std::uint8_t kFirst[] = {16, 30, 44};
  const std::uint8_t lower = c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
  for (int row = 0; row < 3; ++row) {
    const auto at = kRows[row].find(static_cast<char>(lower));
    if (at != std::string_view::npos) return ExtendedKey(static_cast<std::uint8_t>(kFirst[row] + at));
  }
  if (c >= '1' && c <= '9') return ExtendedKey(static_cast<std::uint8_t>(120 + c - '1'));
  if (c == '0') return ExtendedKey(129);
  static constexpr std::string_view kPunctuation = "[];'`\\,./-=";
  static constexpr std::uint8_t kPunctuationCodes[] = {26, 27, 39, 40, 41, 43, 51, 52, 53, 130, 131};
  if (const auto at = kPunctuation.find(static_cast<char>(c)); at != std::string_view::npos) {
    return ExtendedKey(kPunctuationCodes[at]);
  }
  if (c == 0x0D) return ExtendedKey(28);
  if (c == kEscape) return ExtendedKey(1);
  if (c == 0x7F || c == 0x08) return ExtendedKey(14);
  return std::nullopt;
}

Key CharacterOf(std::uint8_t byte) {
  if (byte == 0x0A) return CharacterKey(kEnterCharacter);
  if (byte == 0x7F) return CharacterKey(8);
  return CharacterKey(byte);
}

std::optional<Key> WithAlt(std::optional<Key> key, bool alt) {
  if (!key || !alt) return key;
  if (!key->extended) return AltCharacter(key->code);
  for (std::size_t i = 0; i < kScanCodes.size(); ++i) {
    const ScanCodes& codes = kScanCodes[i];
    if (key->code == codes.plain || key->code == codes.shift || key->code == codes.ctrl) {
      return ExtendedKey(codes.alt);
    }
  }
  return key;
}

}  // namespace platform
