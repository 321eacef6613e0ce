// What the keys of a PC keyboard become with a modifier: the key a terminal's
// modifier parameter names, what Alt does to a character, and how a PC gives the
// ordinary keys. The scan codes themselves are in the key face's tables.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/faces/key.hpp"

namespace platform {

/// The modifiers of an xterm-style parameter; Meta, Super and the lock keys are ignored.
int ModifiersOf(int parameter);
/// Alt with a character: the key's scan code where a PC has one.
std::optional<Key> AltCharacter(std::uint8_t c);
/// An ordinary key as a PC gives it: Enter is 13 for CR or LF, DEL is Backspace's 8.
Key CharacterOf(std::uint8_t byte);
/// `key` with Alt held too, when `alt`.
std::optional<Key> WithAlt(std::optional<Key> key, bool alt);

}  // namespace platform
