// Small samples of the PC's sixteen colours in a program's text output, for an
// output that can show them: a terminal or a console with colours.
#pragma once

namespace platform {

class Swatches {
 public:
  virtual ~Swatches() = default;
  /// Writes two cells in PC colour `colour` (0 to 15) where the output stands, after
  /// what was written to it before, and leaves its colours as they were. False when
  /// the write failed.
  virtual bool Write(int colour) = 0;
};

/// Whether the user lets a program show colours: not when NO_COLOR is set to
/// anything but the empty text. `no_color` is its value, null when it is unset.
constexpr bool ColoursAllowed(const char* no_color) { return no_color == nullptr || *no_color == '\0'; }

}  // namespace platform
