// The 80x25 colour text screen: the cells in screen-memory order (character
// byte, attribute byte), and the text output state that all drawing uses.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/faces/display.hpp"

namespace screen {

inline constexpr int kRows = platform::kScreenRows;
inline constexpr int kColumns = platform::kScreenColumns;
using platform::kBytesPerRow;
inline constexpr int kScreenBytes = platform::kScreenBytes;

/// A screen position, 1-based: rows 1 to 25 from the top, columns 1 to 80 from the left.
struct Position {
  int row = 1;
  int column = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

/// background * 16 + foreground, both colour numbers 0 to 15.
constexpr std::uint8_t Attribute(int background, int foreground) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

using platform::CellOffset;

/// Reached before every screen operation; it may end the operation by throwing.
class CheckPoint {
 public:
  virtual void Reached() = 0;

 protected:
  ~CheckPoint() = default;
};

class ScreenBuffer {
 public:
  /// A blank screen (light grey on black), cursor at (1, 1), text window rows 1 to 25.
  explicit ScreenBuffer(CheckPoint* check_point = nullptr);

  // The text output operations. Each first reaches the check point.

  /// Moves the cursor; positions outside the screen are pulled to its edge.
  void SetCursor(int row, int column);
  Position ReadCursor();
  /// Colours for the text written from now on: foreground, then background.
  void SetColours(int foreground, int background);
  /// Writes `text` at the cursor in the current colours, one byte per cell.
  void Write(std::string_view text);
  /// Writes `text`, then a line end.
  void WriteLine(std::string_view text);
  std::uint8_t ReadCharacter(int row, int column);
  /// Sets the rows that a line end on the last of them scrolls.
  void SetWindow(int top_row, int bottom_row);
  /// Blanks every cell in the current colours; the cursor goes to (1, 1).
  void Clear();

  /// The screen memory itself, writable, for the attribute writes that bypass the
  /// text output; they reach the check point themselves first (ReachCheckPoint).
  std::span<std::uint8_t, kScreenBytes> WritableMemory() { return memory_; }
  /// Reaches the check point, for operations that write the memory directly.
  void ReachCheckPoint();

  // Observation, for the display and tests; none of these is a check point.
  std::span<const std::uint8_t, kScreenBytes> memory() const { return memory_; }
  Position cursor() const { return cursor_; }
  std::uint8_t attribute() const { return attribute_; }
  std::uint8_t CharacterAt(int row, int column) const;
  std::uint8_t AttributeAt(int row, int column) const;
  platform::Picture picture() const;

 private:
  void PutCharacter(std::uint8_t character);
  void EndLine();
  void ScrollWindowUp();

  CheckPoint* check_point_;
  std::array<std::uint8_t, kScreenBytes> memory_{};
  Position cursor_;
  std::uint8_t attribute_;
  int window_top_ = 1;
  int window_bottom_ = kRows;
};

}  // namespace screen
