// What the keys of a PC keyboard become with a modifier: the key a terminal's
// modifier parameter names, what Shift, Ctrl and Alt do to a key, and how a PC
// gives the ordinary keys. The scan codes themselves are in the key face's tables.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/faces/key.hpp"

namespace platform {

/// A key before its modifiers: one of the PC's extended keys, or a character key.
struct PlainKey {
  constexpr PlainKey(PcKey key) : pc_key(key), is_pc_key(true) {}
  constexpr PlainKey(std::uint8_t c) : character(c) {}

  PcKey pc_key = PcKey::F1;
  std::uint8_t character = 0;
  bool is_pc_key = false;
};

/// The modifiers of an xterm-style parameter; Meta, Super and the lock keys are ignored.
int ModifiersOf(int parameter);
/// The key a PC gives for `key` with `modifiers` held. An extended key takes them as
/// KeyOf does; a character takes Alt as AltCharacter does, Shift only with Tab, and
/// Ctrl only with a letter (its control character), leaving the control characters
/// as they are and giving no key for any other.
std::optional<Key> KeyWith(PlainKey key, int modifiers);
/// Alt with a character: the key's scan code where a PC has one.
std::optional<Key> AltCharacter(std::uint8_t c);
/// An ordinary key as a PC gives it: Enter is 13 for CR or LF, DEL is Backspace's 8.
Key CharacterOf(std::uint8_t byte);
/// `key` with Alt held too, when `alt`.
std::optional<Key> WithAlt(std::optional<Key> key, bool alt);

}  // namespace platform
