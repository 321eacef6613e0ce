// The key decoder: what each family of terminals sends for the keys, turned
// into PC key codes; sequences cut between reads; unknown sequences swallowed.
#include "platform/backends/posix_terminal/key_decoder.hpp"
#include "platform/pc/pc_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// Decodes the bytes as if the terminal then fell silent: Timeout settles whatever Feed left
// waiting, so a lone Escape or a sequence cut short has its final result in the returned keys.
std::vector<Key> Decode(std::string_view bytes, KeyDecoderOptions options = {}) {
  KeyDecoder decoder(std::move(options));
  std::vector<Key> keys;
  decoder.Feed(bytes, keys);
  decoder.Timeout(keys);
  return keys;
}

// Turns keys into text, so that a failed comparison prints readable codes. The prefix keeps the
// two kinds of key apart: extended code 59 shows as "0,59 " and character 59 as "59 ".
std::string Show(const std::vector<Key>& keys) {
  std::string text;
  for (const Key& key : keys) text += (key.extended ? "0," : "") + std::to_string(key.code) + " ";
  return text;
}

struct Case {
  const char* terminal;
  std::string bytes;
  std::vector<Key> keys;
};

// There are no constants for combined modifiers, because a combination is reduced to one of them:
// Alt wins over Ctrl, and Ctrl over Shift.
const Key kF1 = KeyOf(PcKey::F1), kShiftF1 = KeyOf(PcKey::F1, kShift), kCtrlF1 = KeyOf(PcKey::F1, kCtrl),
          kAltF1 = KeyOf(PcKey::F1, kAlt);
const Key kF10 = KeyOf(PcKey::F10), kShiftF10 = KeyOf(PcKey::F10, kShift),
          kCtrlF10 = KeyOf(PcKey::F10, kCtrl), kAltF10 = KeyOf(PcKey::F10, kAlt);
const Key kUp = KeyOf(PcKey::Up), kDown = KeyOf(PcKey::Down), kEnter = CharacterKey(13);

// The modifier parameter is one more than a sum of bits: Shift 1, Alt 2, Ctrl 4, Caps Lock 64. So
// 7 is 1 + 2 + 4, Ctrl and Alt, and gives the Alt key; 66 is 1 + 1 + 64, Shift with Caps Lock, and
// gives the Shift key.
TEST(KeyDecoderTest, WhatEachFamilyOfTerminalsSends) {
  // Some rows expect fewer keys than they send. In kitty's 1:1, 1:2 and 1:3 the part after the
  // colon is press, repeat and release, and the release gives no key, so three sequences make two
  // F10s. The three bytes of the euro sign give none either, while the two of é give the single
  // code 0x82.
  const std::vector<Case> cases = {
      // xterm and its descendants (GNOME Terminal, Konsole, iTerm2, Windows Terminal,
      // Alacritty, kitty in legacy mode), tmux, GNU screen passing them through.
      {"xterm F1", "\x1bOP", {kF1}},
      {"xterm Shift+F1", "\x1b[1;2P", {kShiftF1}},
      {"xterm Alt+F1", "\x1b[1;3P", {kAltF1}},
      {"xterm Alt+Shift+F1", "\x1b[1;4P", {kAltF1}},
      {"xterm Ctrl+F1", "\x1b[1;5P", {kCtrlF1}},
      {"xterm Ctrl+Shift+F1", "\x1b[1;6P", {kCtrlF1}},
      {"xterm Ctrl+Alt+F1", "\x1b[1;7P", {kAltF1}},
      {"xterm Ctrl+Alt+Shift+F1", "\x1b[1;8P", {kAltF1}},
      {"xterm F10", "\x1b[21~", {kF10}},
      {"xterm Shift+F10", "\x1b[21;2~", {kShiftF10}},
      {"xterm Alt+F10", "\x1b[21;3~", {kAltF10}},
      {"xterm Ctrl+F10", "\x1b[21;5~", {kCtrlF10}},
      {"xterm Ctrl+Alt+F10", "\x1b[21;7~", {kAltF10}},
      {"xterm F2 F4 F5 F9 F11 F12",
       "\x1bOQ\x1bOS\x1b[15~\x1b[20~\x1b[23~\x1b[24~",
       {KeyOf(PcKey::F2), KeyOf(PcKey::F4), KeyOf(PcKey::F5), KeyOf(PcKey::F9), KeyOf(PcKey::F11),
        KeyOf(PcKey::F12)}},
      {"cursor keys, normal mode",
       "\x1b[A\x1b[B\x1b[D\x1b[C\x1b[H\x1b[F",
       {kUp, kDown, KeyOf(PcKey::Left), KeyOf(PcKey::Right), KeyOf(PcKey::Home), KeyOf(PcKey::End)}},
      {"cursor keys, application mode", "\x1bOA\x1bOB\x1bOH", {kUp, kDown, KeyOf(PcKey::Home)}},
      {"Shift+Up is Up, Ctrl+Up and Alt+Up are not",
       "\x1b[1;2A\x1b[1;5A\x1b[1;3B",
       {kUp, KeyOf(PcKey::Up, kCtrl), KeyOf(PcKey::Down, kAlt)}},
      {"editing keys",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~\x1b[1~\x1b[4~",
       {KeyOf(PcKey::Insert), KeyOf(PcKey::Delete), KeyOf(PcKey::PageUp), KeyOf(PcKey::PageDown),
        KeyOf(PcKey::Home), KeyOf(PcKey::End)}},
      {"Enter as CR, as LF, on the keypad", "\r\n\x1bOM", {kEnter, kEnter, kEnter}},
      {"Shift+Tab, and kitty's",
       "\x1b[Z\x1b[9;2u",
       {ExtendedKey(kShiftTabScanCode), ExtendedKey(kShiftTabScanCode)}},
      {"older Konsole and VTE Shift+F1", "\x1bO2P\x1bO1;2P", {kShiftF1, kShiftF1}},
      // The Linux console: its F1 to F5 are not even well-formed sequences.
      {"Linux console F1 to F5", "\x1b[[A\x1b[[B\x1b[[E", {kF1, KeyOf(PcKey::F2), KeyOf(PcKey::F5)}},
      // rxvt and urxvt.
      {"rxvt F1 and F10", "\x1b[11~\x1b[21~", {kF1, kF10}},
      {"rxvt Ctrl+F1 and Ctrl+F10", "\x1b[11^\x1b[21^", {kCtrlF1, kCtrlF10}},
      {"rxvt Shift+Up, Ctrl+Up", "\x1b[a\x1bOa", {kUp, KeyOf(PcKey::Up, kCtrl)}},
      // VT220: F1 to F5 are local, keypad PF1 sends SS3 P.
      {"VT220 PF1 and F10", "\x1bOP\x1b[21~", {kF1, kF10}},
      // kitty's keyboard protocol.
      {"kitty bare F1", "\x1b[P", {kF1}},
      {"kitty Ctrl+Alt+F1", "\x1b[1;7P", {kAltF1}},
      {"kitty Enter and keypad Enter", "\x1b[13u\x1b[57414u", {kEnter, kEnter}},
      {"kitty keypad Up and Down", "\x1b[57419u\x1b[57420u", {kUp, kDown}},
      {"kitty with Caps Lock on", "\x1b[1;66P", {kShiftF1}},
      {"kitty press, repeat and release of F10", "\x1b[21;1:1~\x1b[21;1:2~\x1b[21;1:3~", {kF10, kF10}},
      {"kitty Ctrl+a and Escape", "\x1b[97;5u\x1b[27u", {CharacterKey(1), CharacterKey(27)}},
      // Alt sent as an Escape prefix.
      {"Alt+F1 as Escape and F1", "\x1b\x1bOP", {kAltF1}},
      {"Alt+F10 as Escape and F10", "\x1b\x1b[21~", {kAltF10}},
      {"Alt+P is not P", "\x1bp\x1bP\x1bh", {*AltCharacter('p'), *AltCharacter('p'), *AltCharacter('h')}},
      // Ordinary keys.
      {"letters, digits and Backspace",
       "Pp9\x7f\t",
       {CharacterKey('P'), CharacterKey('p'), CharacterKey('9'), CharacterKey(8), CharacterKey(9)}},
      {"a typed letter in UTF-8", "\xc3\xa9\xe2\x82\xac", {CharacterKey(0x82)}},  // é; no € in the PC's set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.terminal);
    // Both sides go through Show, so a missing or surplus key fails as well as a wrong one.
    EXPECT_EQ(Show(Decode(c.bytes)), Show(c.keys));
  }
}

// The same bytes mean different keys by terminal: CSI 23 ~ is F11 for xterm but Shift+F1 for the
// Linux console and rxvt. Where a number has no meaning, as 34 and 25 under xterm, it gives no
// key. In rxvt's CSI 23 ^ the final sign stands for Ctrl, which wins over the Shift that 23
// implies.
TEST(KeyDecoderTest, ShiftedFunctionKeysOfTheLinuxConsoleAndRxvtDependOnTerm) {
  const std::vector<std::tuple<const char*, std::string, std::vector<Key>>> cases = {
      {"xterm-256color", "\x1b[23~\x1b[34~\x1b[25~", {KeyOf(PcKey::F11)}},
      {"linux", "\x1b[23~\x1b[34~\x1b[25~", {kShiftF1, kShiftF10, kShiftF1}},
      {"rxvt-unicode-256color",
       "\x1b[23~\x1b[34~\x1b[24~\x1b[23^",
       {kShiftF1, kShiftF10, KeyOf(PcKey::F2, kShift), kCtrlF1}},
      {"screen", "\x1b[1;2P\x1b[21;5~", {kShiftF1, kCtrlF10}},
  };
  for (const auto& [term, bytes, keys] : cases) {
    SCOPED_TRACE(term);
    EXPECT_EQ(Show(Decode(bytes, KeyDecoderOptionsFor(term))), Show(keys));
  }
}

TEST(KeyDecoderTest, ADialectIsATableTriedBeforeTheCommonOne) {
  // A made-up terminal: "CSI 57 ~" is F1, and "CSI 57 u", elsewhere kitty's "9", is Shift+F10.
  static constexpr KeySequence kMadeUp[] = {{kCsi, '~', 57, PcKey::F1}, {kCsi, 'u', 57, PcKey::F10, kShift}};
  KeyDecoderOptions options;
  options.dialects = {kMadeUp};
  // A dialect entry still takes modifiers from outside: 57;5 adds Ctrl, as 5 is 1 + 4, and an
  // Escape in front adds Alt. The last sequence gets its Shift from the table entry itself.
  EXPECT_EQ(Show(Decode("\x1b[57~\x1b[57;5~\x1b\x1b[57~\x1b[57u", options)),
            Show({kF1, kCtrlF1, kAltF1, kShiftF10}));
  // The common table has no CSI 57 ~, so only the second sequence gives a key: 57 is the character
  // code of "9".
  EXPECT_EQ(Show(Decode("\x1b[57~\x1b[57u")), Show({CharacterKey('9')})) << "without the dialect";
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  // Each would let a stray "P", "H" or digit reach a menu if it were not read to its end.
  for (const std::string& bytes :
       std::vector<std::string>{"\x1b[>0;276;0c", "\x1b[?1;2c", "\x1b[12;40R", "\x1b[200~", "\x1b[I",
                                "\x1b[<0;10;5M", "\x1b[99P", "\x1b[2;2H", "\x1b[1;2;3P", "\x1b[25~",
                                "\x1b[57P", "\x1bOE", "\x1b[ P", "\x1b[" + std::string(300, '1') + "P"}) {
    // Leaves out the Escape, which would upset the output, and cuts the row of 300 digits short.
    SCOPED_TRACE(bytes.substr(1, 20));
    // The "x" proves both limits: a sequence given up too early would put keys before it, and one
    // read too far would take it away. This holds even for 300 digits, more than any number type
    // could store.
    EXPECT_EQ(Show(Decode(bytes + "x")), Show({CharacterKey('x')}));
  }
}

// The state of a half-read sequence has to survive from one Feed to the next, wherever the break
// falls.
TEST(KeyDecoderTest, ASequenceCutBetweenReadsIsCompletedByTheNext) {
  const std::string bytes = "\x1b[21;2~\x1b[1;5P\x1bOB\xc3\xa9";
  // The 18 bytes are cut at places 1 to 17, so neither piece is empty. The last cut falls between
  // the two bytes of é.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    KeyDecoder decoder;
    std::vector<Key> keys;
    // No Timeout may come between the two pieces: after a cut at 1 only an Escape is waiting, and
    // it would be taken for the key itself.
    decoder.Feed(bytes.substr(0, cut), keys);
    decoder.Feed(bytes.substr(cut), keys);
    EXPECT_FALSE(decoder.Pending());
    EXPECT_EQ(Show(keys), Show({kShiftF10, kCtrlF1, kDown, CharacterKey(0x82)}));
  }
}

// An Escape may be a key or the start of a sequence, and Feed cannot tell which. It holds the byte
// back and reports it as pending; only Timeout decides that nothing more belongs to it.
TEST(KeyDecoderTest, ALoneEscapeIsReadAfterTheTimeout) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed("\x1b", keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Timeout(keys);
  EXPECT_EQ(Show(keys), Show({CharacterKey(27)}));

  // What is left at the timeout is read as Alt with a key if it is an Escape and one more byte.
  // Anything longer, such as CSI 1 ; here, cannot be a key and is dropped.
  EXPECT_EQ(Show(Decode("\x1b[")), Show({*AltCharacter('[')})) << "Alt+[ cut short";
  EXPECT_EQ(Show(Decode("\x1b[1;")), "") << "a sequence cut short is dropped";
  EXPECT_EQ(Show(Decode("\x1b\x1b")), Show({ExtendedKey(kAltEscapeScanCode)})) << "Alt+Escape";
  // The literal is in two parts because A is a hex digit: written together, \x1bA would be one
  // escape with the value 0x1BA.
  EXPECT_EQ(Show(Decode("\x1b"
                        "A")),
            Show({*AltCharacter('a')}))
      << "Alt+A";
}

// Without these strings, Escape and A would be Alt+A, as in the test above; an entry for the same
// bytes makes them Up.
TEST(KeyDecoderTest, TerminfoStringsComeFirst) {
  KeyDecoderOptions options;
  options.terminfo_keys = {{"\x1b"
                            "A",
                            kUp},
                           {"\x1b[11~", kF1}};  // a VT52-like terminal
  // The third sequence has an Escape before the listed string, which adds Alt to the key found
  // there, just as it does for the built-in sequences.
  EXPECT_EQ(Show(Decode("\x1b"
                        "A\x1b[11~\x1b\x1b"
                        "A",
                        options)),
            Show({kUp, kF1, KeyOf(PcKey::Up, kAlt)}));
}

}  // namespace
}  // namespace platform
