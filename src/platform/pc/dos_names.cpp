/*
 * Compares and capitalises names byte by byte, without a locale; Upper changes only a to z, so
 * "sim2.air" becomes "SIM2.AIR" and other bytes stay.
 */
#include "platform/pc/dos_names.hpp"

namespace platform {

namespace {
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool SameDosName(base::Text a, base::Text b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (base::AsciiLower(a[i]) != base::AsciiLower(b[i])) return false;
  }
  return true;
}

base::String DosCapitals(base::Text name) {
  base::String capitals;
  for (const char c : name) capitals += Upper(c);
  return capitals;
}

}  // namespace platform
