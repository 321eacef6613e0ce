// The constant tables: what the catalogue's addresses point at, the rule
// behind the colour codes, and the PC key codes.
#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/aircraft_catalogue.hpp"
#include "colours/colour_table.hpp"
#include "platform/faces/key.hpp"

namespace {

// Offsets are the addresses less 0x100, so the even addresses from 0x1A6 to 0x1B4 pass.
TEST(AircraftCatalogueTest, EveryAddressIsAnEvenColourByteOffset) {
  ASSERT_EQ(catalogue::kAircraftCatalogue.size(), 8u);
  int parts = 0;
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue) {
    SCOPED_TRACE(std::string(aircraft.label));
    for (const catalogue::PartEntry& part : aircraft.parts) {
      SCOPED_TRACE(std::string(part.label));
      ++parts;
      unsigned address = 0;
      // Drops the one character before the hex digits, since from_chars takes no prefix.
      const auto digits = part.address_text.substr(1);
      std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
      // If no digits were read, address stays 0 and the unsigned subtraction wraps to a huge
      // number, which fails the upper bound below.
      const unsigned offset = address - 0x100;
      EXPECT_EQ(offset % 2, 0u);
      EXPECT_GE(offset, 0xA6u);
      EXPECT_LE(offset, 0xB4u);
    }
  }
  // Guards the loops themselves: an empty parts list would pass every check above unseen.
  EXPECT_EQ(parts, 30);
}

// Item 1 breaks the rule, which would give it "01", so it is checked apart and the loop starts at
// 2.
TEST(ColourTableTest, ItemOneIsZeroAndEveryOtherItemItsOwnNumberInHex) {
  ASSERT_EQ(colours::kColourTable.size(), 16u);
  EXPECT_EQ(colours::ColourTable(1).code_text, "00");
  for (int item = 2; item <= 16; ++item) {
    // Two digits and the terminating null; item 10 gives "0a" and item 16 gives "10", so lower
    // case matters.
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02x", item);
    EXPECT_EQ(colours::ColourTable(item).code_text, expected) << "item " << item;
  }
  EXPECT_EQ(colours::ColourTable(15).label, "Pink ") << "with its trailing blank";
}

}  // namespace

namespace platform {
namespace {

// The PC's own codes, as a DOS program reads them (a zero, then the scan code).
TEST(ScanCodeTableTest, HoldsThePcCodesOfTheKeysTheProgramActsOn) {
  // With several modifiers held, Alt decides: Ctrl+Alt+Shift+F1 has the same 104 as Alt+F1.
  const std::vector<std::tuple<const char*, Key, int>> cases = {
      {"F1", KeyOf(PcKey::F1), 59},
      {"Shift+F1", KeyOf(PcKey::F1, kShift), 84},
      {"Ctrl+F1", KeyOf(PcKey::F1, kCtrl), 94},
      {"Alt+F1", KeyOf(PcKey::F1, kAlt), 104},
      {"F10", KeyOf(PcKey::F10), 68},
      {"Shift+F10", KeyOf(PcKey::F10, kShift), 93},
      {"Ctrl+F10", KeyOf(PcKey::F10, kCtrl), 103},
      {"Alt+F10", KeyOf(PcKey::F10, kAlt), 113},
      {"Up", KeyOf(PcKey::Up), 72},
      {"Down", KeyOf(PcKey::Down), 80},
      {"Ctrl+Alt+Shift+F1", KeyOf(PcKey::F1, kCtrl | kAlt | kShift), 104},
  };
  for (const auto& [name, key, code] : cases) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(key.extended);
    EXPECT_EQ(key.code, code);
  }
  // The way back drops the modifiers: 104 is Alt+F1 and 113 is Alt+F10. The last check uses F1's
  // number 59 without the extended mark, so the number alone must not make a hot key.
  EXPECT_EQ(HotKeyOf(ExtendedKey(104)), HotKey::F1);
  EXPECT_EQ(HotKeyOf(ExtendedKey(113)), HotKey::F10);
  EXPECT_EQ(HotKeyOf(ExtendedKey(60)), std::nullopt) << "F2";
  EXPECT_EQ(HotKeyOf(CharacterKey(59)), std::nullopt) << "a typed ';'";
}

}  // namespace
}  // namespace platform
