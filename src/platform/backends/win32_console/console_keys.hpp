// What a key press of the Windows console is as a PC key: the virtual key, the
// character it typed and the state of Shift, Ctrl and Alt become the one
// character or the zero and scan code that the PC's keyboard gives.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/faces/key.hpp"

namespace platform {

/// The Shift, Ctrl and Alt bits (kShift, kCtrl, kAlt) of a console key event's
/// control-key state; either Ctrl key counts, and either Alt key.
int ModifiersOfState(DWORD control_key_state);

/// The PC key of one key-down event; nullopt for a key that gives none (a
/// modifier alone, the lock keys). Function and cursor keys go by the virtual key
/// with the modifiers held; every other key by the character it typed, or with
/// Alt held by the key's Alt code. AltGr (Ctrl and Alt together) with a character
/// is that character.
std::optional<Key> KeyOfEvent(const KEY_EVENT_RECORD& event);

}  // namespace platform
