/*
 * Holds the 80x25 text screen as an array of cells and carries out text output on it. Public
 * operations that change the screen or its state first reach the check point; if that throws, the
 * cells, cursor, colours and window are still as they were. Text runs through PutCharacter, which
 * stores a character with the current attribute, and line ends run through EndLine, which either
 * moves the cursor or scrolls the window rows. WriteLine reaches the check point once, in Write,
 * so its text and line end are not split by one.
 */
#include "screen/screen_buffer.hpp"

#include <algorithm>

namespace screen {

namespace {
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kLightGreyOnBlack = Attribute(0, 7);
}  // namespace

ScreenBuffer::ScreenBuffer(CheckPoint* check_point)
    : check_point_(check_point), attribute_(kLightGreyOnBlack) {
  for (int offset = 0; offset < kScreenBytes; offset += 2) {
    memory_[offset] = kBlank;
    memory_[offset + 1] = kLightGreyOnBlack;
  }
}

void ScreenBuffer::ReachCheckPoint() {
  if (check_point_ != nullptr) check_point_->Reached();
}

void ScreenBuffer::SetCursor(int row, int column) {
  ReachCheckPoint();
  cursor_ = {std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns)};
}

Position ScreenBuffer::ReadCursor() {
  ReachCheckPoint();
  return cursor_;
}

void ScreenBuffer::SetColours(int foreground, int background) {
  ReachCheckPoint();
  attribute_ = Attribute(background, foreground);
}

void ScreenBuffer::Write(std::string_view text) {
  ReachCheckPoint();
  for (char character : text) PutCharacter(static_cast<std::uint8_t>(character));
}

void ScreenBuffer::WriteLine(std::string_view text) {
  Write(text);
  EndLine();
}

std::uint8_t ScreenBuffer::ReadCharacter(int row, int column) {
  ReachCheckPoint();
  return CharacterAt(row, column);
}

void ScreenBuffer::SetWindow(int top_row, int bottom_row) {
  ReachCheckPoint();
  window_top_ = std::clamp(top_row, 1, kRows);
  // The lower limit is the top row just set, so a reversed pair such as (10, 5) gives the one-row
  // window 10 to 10.
  window_bottom_ = std::clamp(bottom_row, window_top_, kRows);
}

void ScreenBuffer::Clear() {
  ReachCheckPoint();
  for (int offset = 0; offset < kScreenBytes; offset += 2) {
    memory_[offset] = kBlank;
    memory_[offset + 1] = attribute_;
  }
  cursor_ = {1, 1};
}

std::uint8_t ScreenBuffer::CharacterAt(int row, int column) const {
  return memory_[CellOffset(std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns))];
}

std::uint8_t ScreenBuffer::AttributeAt(int row, int column) const {
  return memory_[CellOffset(std::clamp(row, 1, kRows), std::clamp(column, 1, kColumns)) + 1];
}

platform::Picture ScreenBuffer::picture() const { return {memory_, cursor_.row, cursor_.column}; }

// After a character goes into column 80 the cursor stands just past it, in
// column 81; only the next character (or a line end) takes it to the next row,
// so a text that fills a row and then ends its line moves down exactly once.
void ScreenBuffer::PutCharacter(std::uint8_t character) {
  if (cursor_.column > kColumns) EndLine();
  const int offset = CellOffset(cursor_.row, cursor_.column);
  memory_[offset] = character;
  memory_[offset + 1] = attribute_;
  ++cursor_.column;
}

void ScreenBuffer::EndLine() {
  cursor_.column = 1;
  // Scrolling needs the cursor exactly on the window's last row. Below the window the cursor just
  // moves down, and on row 25 it stays there.
  if (cursor_.row == window_bottom_) {
    ScrollWindowUp();
  } else if (cursor_.row < kRows) {
    ++cursor_.row;
  }
}

void ScreenBuffer::ScrollWindowUp() {
  const auto first = memory_.begin() + CellOffset(window_top_, 1);
  const auto last = memory_.begin() + CellOffset(window_bottom_ + 1, 1);
  // The forward copy suits this overlap, as the target starts before the source. A one-row window
  // copies nothing and is just blanked.
  std::copy(first + kBytesPerRow, last, first);
  for (auto cell = last - kBytesPerRow; cell != last; cell += 2) {
    cell[0] = kBlank;
    cell[1] = attribute_;
  }
}

}  // namespace screen
