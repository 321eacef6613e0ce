// The aircraft the program can recolour: each one's menu label, the simulator
// file that holds it, and its paintable parts with the address of each part's
// colour byte. The patcher loads a file at address 0x0100, so the byte at file
// offset X has the address 0x0100 + X.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace catalogue {

struct PartEntry {
  std::string_view label;         ///< shown in the part menu
  std::string_view address_text;  ///< "e" and four lower-case hex digits: the patcher's enter command
};

struct AircraftEntry {
  std::string_view label;          ///< shown in the aircraft menu
  std::string_view aircraft_file;  ///< in the current directory
  std::span<const PartEntry> parts;
};

namespace detail {
inline constexpr PartEntry kSopwithParts[] = {
    {"Top 1/2 engine cowling", "e01a8"},
    {"Bot/Wheel hubs", "e01aa"},
};
inline constexpr PartEntry kSailplaneParts[] = {
    {"Wing/Fus. Top/Stab's", "e01a6"},
    {"Canopy/Fus. Bottom", "e01a8"},
};
inline constexpr PartEntry kCessna50Parts[] = {
    {"Wings/Wing Struts", "e01ae"},
    {"Stab's/Nose gear strut", "e01b0"},
};
inline constexpr PartEntry kCessna50aParts[] = {
    {"Wings/Wing Struts", "e01b4"},
    {"Top half fus./Prop spinner", "e01b2"},
};
inline constexpr PartEntry kLearJet50Parts[] = {
    {"Fuselage/Vert. Stabilizers", "e01a6"},
    {"Wings/Hor. stab's/Eng. mnts", "e01a8"},
    {"Little nose cone", "e01aa"},
    {"Racing stripe", "e01ac"},
    {"Wing tank fins", "e01ae"},
};
inline constexpr PartEntry kLearJet50aParts[] = {
    {"Fuselage/Vert. Stabilizers", "e01ac"},
    {"Wings/Hor. stab's/Eng. mnts", "e01ae"},
    {"Little nose cone", "e01b0"},
    {"Racing stripe", "e01b2"},
    {"Wing tank fins", "e01b4"},
};
// Both DC-9 releases keep the same six colour bytes, in different files.
inline constexpr PartEntry kDc9Parts[] = {
    {"Fuselage", "e01a6"},
    {"Tail triangle", "e01a8"},
    {"Window stripe", "e01aa"},
    {"Night Windows", "e01ae"},
    {"Gear/Nose/Intakes/Exhausts", "e01b0"},
    {"Engines", "e01b4"},
};
}  // namespace detail

/// The aircraft menu, in order. The release tag ("[FS5.0 ]" or "[FS5.0a]") alone
/// tells apart two entries that patch the same file.
inline constexpr std::array<AircraftEntry, 8> kAircraftCatalogue{{
    {"Sopwith", "sim4.air", detail::kSopwithParts},
    {"Sailplane", "sim3.air", detail::kSailplaneParts},
    {"Cessna  [FS5.0 ]", "sim1.air", detail::kCessna50Parts},
    {"Cessna  [FS5.0a]", "sim1.air", detail::kCessna50aParts},
    {"LearJet [FS5.0 ]", "sim2.air", detail::kLearJet50Parts},
    {"LearJet [FS5.0a]", "sim2.air", detail::kLearJet50aParts},
    {"DC-9    [FS5.0 ]", "dc9simu0.air", detail::kDc9Parts},
    {"DC-9    [FS5.0a]", "dc9simul.air", detail::kDc9Parts},
}};

/// Aircraft `number`, 1 to 8.
constexpr const AircraftEntry& AircraftCatalogue(int number) {
  return kAircraftCatalogue.at(static_cast<std::size_t>(number - 1));
}

/// Part `number` of `aircraft`, 1 to its part count.
constexpr const PartEntry& PartOf(const AircraftEntry& aircraft, int number) {
  return aircraft.parts[static_cast<std::size_t>(number - 1)];
}

namespace detail {
constexpr bool IsAddressText(std::string_view text) {
  if (text.size() != 5 || text[0] != 'e') return false;
  for (char digit : text.substr(1)) {
    if (!((digit >= '0' && digit <= '9') || (digit >= 'a' && digit <= 'f'))) return false;
  }
  return true;
}
constexpr bool CatalogueIsWellFormed() {
  for (const AircraftEntry& aircraft : kAircraftCatalogue) {
    if (aircraft.parts.size() < 2 || aircraft.parts.size() > 6) return false;
    for (const PartEntry& part : aircraft.parts) {
      if (!IsAddressText(part.address_text) || part.label.size() > 27) return false;
    }
  }
  return true;
}
static_assert(CatalogueIsWellFormed(), "every address text is 'e' and four lower-case hex digits");
}  // namespace detail

}  // namespace catalogue
