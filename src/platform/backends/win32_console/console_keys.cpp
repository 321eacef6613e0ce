/*
 * Turns one console key event into a PC key in two stages. KeyOfEvent first looks the virtual key
 * up in a table, and a hit settles the key together with its modifiers; otherwise the typed
 * character, brought to code page 437, decides. Nothing is kept between calls, and callers must
 * pass key-down events, as bKeyDown is not looked at.
 */
#include "platform/backends/win32_console/console_keys.hpp"

#include <array>
#include <utility>

#include "platform/pc/cp437.hpp"
#include "platform/pc/pc_keys.hpp"

namespace platform {

namespace {

// The virtual keys of the PC's extended keys.
constexpr std::array<std::pair<WORD, PcKey>, 22> kVirtualKeys{{
    {VK_F1, PcKey::F1},         {VK_F2, PcKey::F2},         {VK_F3, PcKey::F3},
    {VK_F4, PcKey::F4},         {VK_F5, PcKey::F5},         {VK_F6, PcKey::F6},
    {VK_F7, PcKey::F7},         {VK_F8, PcKey::F8},         {VK_F9, PcKey::F9},
    {VK_F10, PcKey::F10},       {VK_F11, PcKey::F11},       {VK_F12, PcKey::F12},
    {VK_UP, PcKey::Up},         {VK_DOWN, PcKey::Down},     {VK_LEFT, PcKey::Left},
    {VK_RIGHT, PcKey::Right},   {VK_HOME, PcKey::Home},     {VK_END, PcKey::End},
    {VK_PRIOR, PcKey::PageUp},  {VK_NEXT, PcKey::PageDown}, {VK_INSERT, PcKey::Insert},
    {VK_DELETE, PcKey::Delete},
}};

std::optional<PcKey> PcKeyOf(WORD virtual_key) {
  for (const auto& [virtual_code, pc_key] : kVirtualKeys) {
    if (virtual_code == virtual_key) return pc_key;
  }
  return std::nullopt;
}

// The character the key typed, as the PC gives it; some consoles leave the
// character of Escape empty.
std::optional<std::uint8_t> CharacterOfEvent(const KEY_EVENT_RECORD& event) {
  const char32_t typed = event.uChar.UnicodeChar;
  if (typed == 0) {
    if (event.wVirtualKeyCode == VK_ESCAPE) return kEscapeCharacter;
    return std::nullopt;
  }
  // Control characters and DEL keep their value: Ctrl+A, typed as 0x01, stays 1 and skips the code
  // page conversion.
  if (typed < 0x20 || typed == 0x7F) return static_cast<std::uint8_t>(typed);
  return UnicodeToCp437(typed);
}

}  // namespace

int ModifiersOfState(DWORD control_key_state) {
  int modifiers = 0;
  if ((control_key_state & SHIFT_PRESSED) != 0) modifiers |= kShift;
  if ((control_key_state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0) modifiers |= kCtrl;
  if ((control_key_state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0) modifiers |= kAlt;
  return modifiers;
}

std::optional<Key> KeyOfEvent(const KEY_EVENT_RECORD& event) {
  const int modifiers = ModifiersOfState(event.dwControlKeyState);
  // The table goes first because these keys type no character, so CharacterOfEvent would give
  // nullopt for them.
  if (const auto pc_key = PcKeyOf(event.wVirtualKeyCode)) return KeyOf(*pc_key, modifiers);

  const auto character = CharacterOfEvent(event);
  if (!character) return std::nullopt;
  // Shift+Tab types the same 0x09 as Tab; the modifier alone tells them apart.
  if (event.wVirtualKeyCode == VK_TAB && (modifiers & kShift) != 0) return ExtendedKey(kShiftTabScanCode);
  // On a German layout AltGr+Q sets both the Ctrl and Alt bits and types @, which must not become
  // an Alt code.
  const bool alt_gr = (modifiers & kAlt) != 0 && (modifiers & kCtrl) != 0;
  return WithAlt(CharacterOf(*character), (modifiers & kAlt) != 0 && !alt_gr);
}

}  // namespace platform
