// Screen text read back through the font.
#include "support/screen_text.h"

#include <cstddef>
#include <cstdint>

#include "platform/display/display.h"

bool cellShows(int row, int column, char c, int foreground) {
  const auto& font = font8x8();
  const int left = 8 * (column - 1);
  const int top = 8 * (row - 1);
  for (int y = 0; y < 8; ++y) {
    const std::uint8_t bits = font[static_cast<std::size_t>(static_cast<unsigned char>(c)) * 8 + static_cast<std::size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      const int expected = (bits & (0x80 >> x)) ? foreground : 0;
      if (pixelAt(left + x, top + y) != expected) return false;
    }
  }
  return true;
}

std::string screenText(int row, int column, int length, int foreground) {
  std::string text;
  for (int k = 0; k < length; ++k) {
    char found = unreadableCell;
    for (int c = 32; c < 127; ++c) {
      if (cellShows(row, column + k, static_cast<char>(c), foreground)) {
        found = static_cast<char>(c);
        break;
      }
    }
    text += found;
  }
  return text;
}
