/*
 * Composes the text of a failure once, when the exception is made, and brings other exceptions to
 * the same type. FailureOf tests for the types it knows and lets the rest fall through to a
 * general failure that carries their text.
 */
#include "platform/faces/failure.hpp"

#include <new>

namespace platform {

std::string_view FailureWords(Failure failure) {
  switch (failure) {
    case Failure::PathFileAccess: return "Path/File access error";
    case Failure::PermissionDenied: return "Permission denied";
    case Failure::TooManyFiles: return "Too many files";
    case Failure::DiskFull: return "Disk full";
    case Failure::IllegalFunctionCall: return "Illegal function call";
    case Failure::OutOfMemory: return "Out of memory";
  }
  // Reached only by a value outside the enum, as the switch covers each name.
  return "Illegal function call";
}

namespace {

std::string Describe(Failure failure, const std::string& subject, const std::string& detail) {
  std::string text(FailureWords(failure));
  // Subject "ff" and detail "x" give "Disk full (ff: x)"; either one alone stands without the
  // colon.
  if (!subject.empty() || !detail.empty()) {
    text += " (";
    text += subject;
    if (!subject.empty() && !detail.empty()) text += ": ";
    text += detail;
    text += ")";
  }
  return text;
}

}  // namespace

// The base is built first, so Describe reads both strings before they are moved from.
PlatformFailure::PlatformFailure(Failure failure, std::string subject, std::string detail)
    : std::runtime_error(Describe(failure, subject, detail)),
      failure_(failure),
      subject_(std::move(subject)),
      detail_(std::move(detail)) {}

PlatformFailure FailureOf(const std::exception& error) {
  if (const auto* failure = dynamic_cast<const PlatformFailure*>(&error)) return *failure;
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr)
    return PlatformFailure(Failure::OutOfMemory, "");
  return PlatformFailure(Failure::IllegalFunctionCall, "", error.what());
}

}  // namespace platform
