// Turns pictures of the 80x25 screen into the bytes that make a terminal show them,
// sending only the cells that changed since the last picture.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/faces/display.hpp"

namespace platform {

/// The control strings of one terminal, from its terminfo entry.
struct TerminalStrings {
  std::function<std::string(int row, int column)> move;  ///< 1-based
  std::function<std::string(int colour)> foreground;     ///< ANSI colour number
  std::function<std::string(int colour)> background;
  std::string reset;  ///< all attributes off
  std::string bold;
  std::string reverse;  ///< reverse video (or standout): the menu bars where there are no colours
  std::string clear;    ///< clear the whole terminal
  int colours = 0;      ///< 16 or more: bright colours of their own; 8: bright as bold; less: none
  bool utf8 = true;     ///< glyphs in UTF-8; otherwise ASCII stand-ins
};

class ScreenRenderer {
 public:
  explicit ScreenRenderer(TerminalStrings strings);

  /// The bytes that turn what the terminal shows into `picture`: everything after
  /// Invalidate(), else only the cells that differ from the last picture.
  std::string Render(const Picture& picture);
  /// Forgets what the terminal shows: the next picture clears it and is sent whole.
  void Invalidate() { valid_ = false; }

  /// The bytes that leave `picture` on a cleared terminal as plain text: each row up
  /// to its last cell that is not a blank on black, then all attributes off, the
  /// cursor where the picture has it.
  std::string RenderFinal(const Picture& picture);

  /// The bytes that show `characters` (code page 437) in `attribute` where the
  /// cursor stands, in a line of plain text: all attributes off after them.
  std::string RenderInline(std::string_view characters, std::uint8_t attribute);

  /// The glyph of code page 437 character `code` as this terminal shows it.
  const std::string& Glyph(std::uint8_t code) const { return glyphs_[code]; }

 private:
  void SetAttribute(std::string& out, std::uint8_t attribute);
  /// After a reset, or where what the terminal has current is not known.
  void ForgetAttributes();
  void MoveTo(std::string& out, int row, int column);
  void PutCell(std::string& out, std::uint8_t character, std::uint8_t attribute, int row, int column);

  // Control strings are worked out once each, on first use: terminfo's are slow to expand.
  template <typename Make>
  static const std::string& Cached(std::string& slot, Make make) {
    if (slot.empty()) slot = make();
    return slot;
  }

  TerminalStrings strings_;
  std::array<std::string, 256> glyphs_;
  std::array<std::string, 16> foreground_strings_;
  std::array<std::string, 8> background_strings_;
  std::array<std::string, std::size_t{kScreenRows} * kScreenColumns> move_strings_;
  std::array<std::uint8_t, kScreenBytes> shown_{};
  bool valid_ = false;
  // What the terminal is known to have current; -1 when unknown.
  int foreground_ = -1;
  int background_ = -1;
  bool bold_ = false;
  bool reversed_ = false;
  int cursor_row_ = -1;
  int cursor_column_ = -1;
};

}  // namespace platform
