// The display: shows the 80x25 text screen model, 4000 bytes of (character,
// attribute) pairs in screen-memory order, with its cursor.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kBytesPerRow = kScreenColumns * 2;
inline constexpr int kScreenBytes = kScreenRows * kBytesPerRow;

/// Byte offset of cell (row, column), both 1-based, in screen-memory order: its
/// character byte; its attribute byte follows it.
constexpr int CellOffset(int row, int column) { return (row - 1) * kBytesPerRow + (column - 1) * 2; }

/// One picture of the screen, cell (row, column) at CellOffset(row, column).
struct Picture {
  std::span<const std::uint8_t, kScreenBytes> cells;
  int cursor_row = 1;     ///< 1-based
  int cursor_column = 1;  ///< 1-based; 81 just after a character written into column 80
};

/// The size of a terminal's window, in cells.
struct WindowSize {
  int columns = 0;
  int rows = 0;
  /// True when the window shows the whole screen.
  bool HoldsTheScreen() const { return columns >= kScreenColumns && rows >= kScreenRows; }
  /// "80x25": columns by rows.
  std::string Text() const { return std::to_string(columns) + "x" + std::to_string(rows); }
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

/// The terminal cannot be used for the screen: not a terminal, or too small. Its
/// text says why, for the user.
class TerminalRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The refusal of a window of `size` that cannot show the screen; `terminal` is
/// what the system calls it: "terminal", "console".
inline TerminalRefused TooSmall(std::string_view terminal, WindowSize size) {
  return TerminalRefused(std::string(terminal) + " too small (needs " +
                         WindowSize{kScreenColumns, kScreenRows}.Text() + ", this one is " + size.Text() +
                         ")");
}

/// The two lines shown in place of the screen while the window, of `size`, has
/// become too small for it; `terminal` as for TooSmall.
inline std::array<std::string, 2> TooSmallNotice(std::string_view terminal, WindowSize size) {
  return {"Tintbay needs " + WindowSize{kScreenColumns, kScreenRows}.Text() + " (now " + size.Text() + ").",
          "Please enlarge the " + std::string(terminal) + "."};
}

class Display {
 public:
  virtual ~Display() = default;
  /// Makes the visible screen equal to `picture`.
  virtual void Show(const Picture& picture) = 0;
};

}  // namespace platform
