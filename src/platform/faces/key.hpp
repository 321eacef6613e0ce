// A key as the PC keyboard reports it to a program: one character, or a zero
// character followed by the key's scan code for the extended keys.
#pragma once

#include <cstdint>
#include <optional>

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

/// PC scan codes of the extended keys the program itself looks at.
namespace scan {
inline constexpr std::uint8_t kF1 = 59;
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kShiftF1 = 84;
inline constexpr std::uint8_t kShiftF10 = 93;
inline constexpr std::uint8_t kCtrlF1 = 94;
inline constexpr std::uint8_t kCtrlF10 = 103;
inline constexpr std::uint8_t kAltF1 = 104;
inline constexpr std::uint8_t kAltF10 = 113;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kDown = 80;
}  // namespace scan

inline constexpr std::uint8_t kEnterCharacter = 13;
inline constexpr std::uint8_t kEscapeCharacter = 27;

/// The two keys the program intercepts: F1 (start over) and F10 (quit).
enum class HotKey { F1, F10 };

/// Which hot key `key` is, whatever Shift, Ctrl or Alt was held with it.
constexpr std::optional<HotKey> HotKeyOf(Key key) {
  if (!key.extended) return std::nullopt;
  switch (key.code) {
    case scan::kF1:
    case scan::kShiftF1:
    case scan::kCtrlF1:
    case scan::kAltF1: return HotKey::F1;
    case scan::kF10:
    case scan::kShiftF10:
    case scan::kCtrlF10:
    case scan::kAltF10: return HotKey::F10;
    default: return std::nullopt;
  }
}

}  // namespace platform
