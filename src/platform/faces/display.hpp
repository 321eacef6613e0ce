// The display: shows the 80x25 text screen model, 4000 bytes of (character,
// attribute) pairs in screen-memory order, with its cursor.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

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
};

/// The terminal cannot be used for the screen: not a terminal, or too small. Its
/// text says why, for the user.
class TerminalRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The refusal of a window of `size` that cannot show the screen.
inline TerminalRefused TooSmall(WindowSize size) {
  return TerminalRefused("terminal too small (needs " + WindowSize{kScreenColumns, kScreenRows}.Text() +
                         ", this one is " + size.Text() + ")");
}

class Display {
 public:
  virtual ~Display() = default;
  /// Makes the visible screen equal to `picture`.
  virtual void Show(const Picture& picture) = 0;
};

}  // namespace platform
