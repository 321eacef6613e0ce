// The shared code's types (base/) for the tests: printed by GoogleTest as the
// standard library's are, and turned into them to be compared.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/optional.hpp"
#include "base/string.hpp"
#include "base/text.hpp"
#include "base/vector.hpp"

namespace base {

inline std::ostream& operator<<(std::ostream& out, Text text) { return out << std::string_view(text); }
inline void PrintTo(Text text, std::ostream* out) {
  ::testing::internal::UniversalPrint(std::string(text), out);
}
inline void PrintTo(const String& text, std::ostream* out) { PrintTo(Text(text), out); }
template <typename T>
void PrintTo(const Vector<T>& values, std::ostream* out) {
  ::testing::internal::UniversalPrint(std::vector<T>(values.begin(), values.end()), out);
}
template <typename T>
void PrintTo(const Optional<T>& value, std::ostream* out) {
  if (!value) {
    *out << "(none)";
    return;
  }
  *out << '(';
  ::testing::internal::UniversalPrint(*value, out);
  *out << ')';
}

/// A missing value, as the tests name it.
template <typename T>
bool operator==(const Optional<T>& value, std::nullopt_t) {
  return !value;
}
template <typename T>
bool operator==(const Vector<T>& values, const std::vector<T>& others) {
  return std::vector<T>(values.begin(), values.end()) == others;
}

}  // namespace base

namespace testing_support {

/// The values of a base::Vector in a std::vector.
template <typename T>
std::vector<T> StdVector(const base::Vector<T>& values) {
  return std::vector<T>(values.begin(), values.end());
}

}  // namespace testing_support
