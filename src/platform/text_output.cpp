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

// Writes a character's whole cell: glyph pixels in the foreground, the rest 0.
void drawCharacter(int row, int column, unsigned char code) {
  const std::uint8_t* glyph = font8x8().data() + code * display::cellSize;
  const std::uint64_t ink = 0x0101010101010101ull * static_cast<std::uint8_t>(state.foreground);
  std::uint8_t* cell = display::pixelRow((row - 1) * display::cellSize) + (column - 1) * display::cellSize;
  for (int y = 0; y < display::cellSize; ++y) {
    const std::uint64_t line = rowMasks[glyph[y]] & ink;
    std::memcpy(cell + y * screenWidth, &line, sizeof line);
  }
}

// Moves text rows 2..24 up by one row and blanks row 24; row 25 stays.
void scrollTextArea() {
  if (onGraphicsScreen()) {
    constexpr int rowBytes = display::cellSize * screenWidth;
    std::memmove(display::pixelRow(0), display::pixelRow(display::cellSize), (display::textAreaRows - 1) * rowBytes);
    std::memset(display::pixelRow((display::textAreaRows - 1) * display::cellSize), 0, rowBytes);
    ++state.changes;
  } else {
    char* model = state.textModel.data();
    std::memmove(model, model + textColumns, (display::textAreaRows - 1) * textColumns);
    std::memset(model + (display::textAreaRows - 1) * textColumns, ' ', textColumns);
  }
}

// `shown` collects what the text screen gets, for one write to the host per call.
void lineEnd(std::string& shown) {
  if (state.text.row >= display::textAreaRows) {
    scrollTextArea();
    state.text.row = display::textAreaRows;
  } else {
    ++state.text.row;
  }
  state.text.column = 1;
  if (!onGraphicsScreen()) shown += '\n';
}

void putCharacter(char c) {
  const int row = state.text.row, column = state.text.column;
  if (onGraphicsScreen()) {
    drawCharacter(row, column, static_cast<unsigned char>(c));
    ++state.changes;
  } else {
    state.textModel[static_cast<std::size_t>((row - 1) * textColumns + (column - 1))] = c;
  }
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

void printText(std::string_view text, bool endLine) {
  std::string shown;
  const int columns = columnCount();
  const auto roomLeft = static_cast<std::size_t>(columns - state.text.column + 1);
  if (state.text.column != 1 && text.size() > roomLeft) lineEnd(shown);
  for (const char c : text) {
    if (state.text.column > columns) lineEnd(shown);
    putCharacter(c);
    if (!onGraphicsScreen()) shown += c;
    ++state.text.column;
  }
  if (endLine) lineEnd(shown);
  if (!shown.empty()) host().writeText(shown);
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
