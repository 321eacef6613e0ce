// The keys of a PC keyboard as a program reads them: the scan codes of the
// extended keys with Shift, Ctrl or Alt, and what Alt does to a character.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/faces/key.hpp"

namespace platform {

/// The extended keys a terminal can name.
// clang-format off
enum class Named {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
};
// clang-format on

/// Modifier bits as terminals number them: a modifier parameter is 1 + their sum.
inline constexpr int kShift = 1;
inline constexpr int kAlt = 2;
inline constexpr int kCtrl = 4;

/// The scan code a PC gives for `named` with `modifiers` (Alt wins over Ctrl over Shift).
Key NamedKey(Named named, int modifiers);
/// The modifiers of an xterm-style parameter; Meta, Super and the lock keys are ignored.
int ModifiersOf(int parameter);
/// Alt with a character: the key's scan code where a PC has one.
std::optional<Key> AltCharacter(std::uint8_t c);
/// An ordinary key as a PC gives it: Enter is 13 for CR or LF, DEL is Backspace's 8.
Key CharacterOf(std::uint8_t byte);
/// `key` with Alt held too, when `alt`.
std::optional<Key> WithAlt(std::optional<Key> key, bool alt);

}  // namespace platform
