// Screen text read back through the font.
#include "support/screen_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/display.h"

// Compares the screen with the 8 x 8 font in both directions: cellShows goes from a known
// character to its expected pixels, while glyphAt goes from pixels to a character. Both screenText
// forms build on glyphAt, and the one with a foreground also asks inkAttribute for the colour.
// Rows and columns count from 1, so cell (1, 1) starts at pixel (0, 0).
bool cellShows(int row, int column, char c, int foreground) {
  const auto& font = font8x8();
  const int left = 8 * (column - 1);
  const int top = 8 * (row - 1);
  for (int y = 0; y < 8; ++y) {
    // Going through unsigned char keeps characters above 127 from giving a negative index. Each
    // glyph takes eight bytes, so 'A' (65) starts at byte 520.
    const std::uint8_t bits = font[static_cast<std::size_t>(static_cast<unsigned char>(c)) * 8 + static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      const int expected = (bits & (0x80 >> x)) ? foreground : 0;
      if (pixelAt(left + x, top + y) != expected) return false;
    }
  }
  return true;
}

namespace {

constexpr int cell = 8;

// The character of 32..126 whose font shape the cell's non-zero pixels make, if any.
std::optional<char> glyphAt(int row, int column) {
  std::array<std::uint8_t, cell> bits{};
  for (int y = 0; y < cell; ++y) {
    for (int x = 0; x < cell; ++x) {
      if (pixelAt((column - 1) * cell + x, (row - 1) * cell + y) != 0) {
        // Bit 0x80 is the leftmost pixel, as in the font: a row lit at x 0 and 7 packs to 0x81.
        bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
  }
  // If two characters share a shape, the lower code is returned.
  for (int c = 32; c < 127; ++c) {
    if (std::equal(bits.begin(), bits.end(), font8x8().begin() + c * cell)) return static_cast<char>(c);
  }
  return std::nullopt;
}

}  // namespace

std::string screenText(int row, int column, int length, int foreground) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    const std::optional<char> glyph = glyphAt(row, column + k);
    const int ink = inkAttribute(row, column + k, 1);
    // A blank cell has no ink (-1), so a space passes for whichever foreground is asked; mixed ink
    // (-2) reads as unreadable.
    text += glyph && (ink == foreground || ink == -1) ? *glyph : unreadableCell;
  }
  return text;
}

std::string screenText(int row, int column, int length) {
  std::string text;
  for (int k = 0; k < length; ++k) text += glyphAt(row, column + k).value_or('?');
  return text;
}

int inkAttribute(int row, int column, int length) {
  int found = -1;
  for (int y = (row - 1) * cell; y < row * cell; ++y) {
    for (int x = (column - 1) * cell; x < (column - 1 + length) * cell; ++x) {
      const int a = pixelAt(x, y);
      // Attribute 0 is background and takes no part in the comparison.
      if (a == 0) continue;
      if (found == -1) found = a;
      if (a != found) return -2;
    }
  }
  return found;
}

// Takes positions from 0: (4, 11) gives "X=5  Y=12".
std::string positionReadoutText(int x, int y) {
  std::string text(9, ' ');
  const std::string column = "X=" + std::to_string(x + 1);
  const std::string row = "Y=" + std::to_string(y + 1);
  text.replace(0, column.size(), column);
  text.replace(5, row.size(), row);
  return text;
}

std::string readoutNumberText(int value) {
  std::string text = " " + std::to_string(value) + " ";
  // Pads to five columns, so 7 gives " 7   " and 255 gives " 255 ". The number may have at most
  // three characters, or the unsigned subtraction wraps.
  return text + std::string(5 - text.size(), ' ');
}
