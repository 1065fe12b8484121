// Text at the text cursor: 8 x 8 cells on the graphics screen, characters on the text screen.
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "platform/display_state.h"
#include "platform/errors.h"
#include "platform/host.h"

using display::state;

namespace {

// For each byte of a glyph row, the eight pixels as a mask: 0xff where the bit is set,
// the leftmost pixel (bit 7) at the lowest address.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> pixels{};
    for (unsigned i = 0; i < 8; ++i) pixels[i] = (bits & (0x80u >> i)) ? 0xff : 0x00;
    masks[bits] = std::bit_cast<std::uint64_t>(pixels);
  }
  return masks;
}
constexpr std::array<std::uint64_t, 256> rowMasks = makeRowMasks();

bool onGraphicsScreen() { return state.mode == ScreenMode::graphics; }
int columnCount() { return onGraphicsScreen() ? graphicsColumns : textColumns; }

// Where a text goes: the cells of the picture, or the characters of the text screen
// and the terminal that shows them.
struct TextTarget {
  bool graphics = onGraphicsScreen();
  int columns = columnCount();
  std::uint64_t ink = 0x0101010101010101ull * static_cast<std::uint8_t>(state.foreground);
  const std::uint8_t* font = font8x8().data();
  std::string shown;  // for the terminal, in one write per call
};

// Writes a character's whole cell: glyph pixels in the foreground, the rest 0.
void drawCharacter(const TextCursor& at, unsigned char code, const TextTarget& target) {
  const std::uint8_t* glyph = target.font + code * display::cellSize;
  std::uint8_t* cell = display::pixelRow((at.row - 1) * display::cellSize) + (at.column - 1) * display::cellSize;
#pragma GCC unroll 8
  for (int y = 0; y < display::cellSize; ++y) {
    const std::uint64_t line = rowMasks[glyph[y]] & target.ink;
    std::memcpy(cell + y * screenWidth, &line, sizeof line);
  }
}

void putCharacter(const TextCursor& at, char c, TextTarget& target) {
  if (target.graphics) {
    drawCharacter(at, static_cast<unsigned char>(c), target);
  } else {
    state.textModel[static_cast<std::size_t>((at.row - 1) * textColumns + (at.column - 1))] = c;
    target.shown += c;
  }
}

// Moves text rows 2..24 up by one row and blanks row 24; row 25 stays.
void scrollTextArea(const TextTarget& target) {
  if (target.graphics) {
    constexpr int rowBytes = display::cellSize * screenWidth;
    std::memmove(display::pixelRow(0), display::pixelRow(display::cellSize), (display::textAreaRows - 1) * rowBytes);
    std::memset(display::pixelRow((display::textAreaRows - 1) * display::cellSize), 0, rowBytes);
  } else {
    char* model = state.textModel.data();
    std::memmove(model, model + textColumns, (display::textAreaRows - 1) * textColumns);
    std::memset(model + (display::textAreaRows - 1) * textColumns, ' ', textColumns);
  }
}

// Column 1 of the next row; from row 24 or 25 the text area scrolls instead.
void lineEnd(TextCursor& at, TextTarget& target) {
  if (at.row >= display::textAreaRows) {
    scrollTextArea(target);
    at.row = display::textAreaRows;
  } else {
    ++at.row;
  }
  at.column = 1;
  if (!target.graphics) target.shown += '\n';
}

}  // namespace

void moveTextCursor(int row, int column) {
  if (!runStep([row, column] {
        const bool inside = row >= 1 && row <= textRows && column >= 1 && column <= columnCount();
        return inside ? 0 : 5;
      }))
    return;
  state.text = {row, column};
}

// The cursor is kept in a local while the text is written, where the compiler can hold
// it in registers between the pixel stores.
void printText(std::string_view text, bool endLine) {
  TextTarget target;
  TextCursor at = state.text;
  const auto roomLeft = static_cast<std::size_t>(target.columns - at.column + 1);
  if (at.column != 1 && text.size() > roomLeft) lineEnd(at, target);
  for (const char c : text) {
    if (at.column > target.columns) lineEnd(at, target);
    putCharacter(at, c, target);
    ++at.column;
  }
  if (endLine) lineEnd(at, target);
  state.text = at;
  if (target.graphics) display::noteChange();
  if (!target.shown.empty()) host().writeText(target.shown);
}

std::string numberText(std::int32_t value) {
  std::array<char, 16> digits{};
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr;
  std::string text(1, value < 0 ? '-' : ' ');
  text.append(digits.data(), end);
  text += ' ';
  return text;
}

void printNumber(std::int32_t value, bool endLine) { printText(numberText(value), endLine); }
