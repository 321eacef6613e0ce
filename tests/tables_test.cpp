// The constant tables: what the catalogue's addresses point at, and the rule
// behind the colour codes.
#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "catalogue/aircraft_catalogue.hpp"
#include "colours/colour_table.hpp"

namespace {

TEST(AircraftCatalogueTest, EveryAddressIsAnEvenColourByteOffset) {
  ASSERT_EQ(catalogue::kAircraftCatalogue.size(), 8u);
  int parts = 0;
  for (const catalogue::AircraftEntry& aircraft : catalogue::kAircraftCatalogue) {
    SCOPED_TRACE(std::string(aircraft.label));
    for (const catalogue::PartEntry& part : aircraft.parts) {
      SCOPED_TRACE(std::string(part.label));
      ++parts;
      unsigned address = 0;
      const auto digits = part.address_text.substr(1);
      std::from_chars(digits.data(), digits.data() + digits.size(), address, 16);
      const unsigned offset = address - 0x100;
      EXPECT_EQ(offset % 2, 0u);
      EXPECT_GE(offset, 0xA6u);
      EXPECT_LE(offset, 0xB4u);
    }
  }
  EXPECT_EQ(parts, 30);
}

TEST(ColourTableTest, ItemOneIsZeroAndEveryOtherItemItsOwnNumberInHex) {
  ASSERT_EQ(colours::kColourTable.size(), 16u);
  EXPECT_EQ(colours::ColourTable(1).code_text, "00");
  for (int item = 2; item <= 16; ++item) {
    char expected[3];
    std::snprintf(expected, sizeof expected, "%02x", item);
    EXPECT_EQ(colours::ColourTable(item).code_text, expected) << "item " << item;
  }
  EXPECT_EQ(colours::ColourTable(15).label, "Pink ") << "with its trailing blank";
}

}  // namespace
