// Text at the text cursor: 8 x 8 cells on the graphics screen, characters on the text screen.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"

using display::state;

namespace {

// For each byte of a glyph row, the eight pixels as a mask: 0xff where the bit is set,
// the leftmost pixel (bit 7) at the lowest address.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::array<std::uint8_t, 8> pixels{};
    for (unsigned i = 0; i < 8; ++i) pixels[i] = (bits & (0x80u >> i)) ? 0xff : 0x00;
    masks[bits] = __builtin_bit_cast(std::uint64_t, pixels);  // std::bit_cast (see moveCursor)
  }
  return masks;
}

// Every glyph of the font as its eight row masks, so that a character's cell is eight
// loads, ANDs with the ink and stores, and nothing else.
using GlyphRows = std::array<std::array<std::uint64_t, cellSize>, 256>;
GlyphRows makeGlyphRows() {
  constexpr std::array<std::uint64_t, 256> rowMasks = makeRowMasks();
  const auto& font = font8x8();
  GlyphRows rows{};
  for (std::size_t code = 0; code < rows.size(); ++code) {
    for (std::size_t y = 0; y < cellSize; ++y) rows[code][y] = rowMasks[font[code * cellSize + y]];
  }
  return rows;
}
const GlyphRows glyphRows = makeGlyphRows();

bool onGraphicsScreen() { return state.mode == ScreenMode::graphics; }

// Where a text goes: the cells of the picture, or the characters of the text screen
// and the terminal that shows them.
struct TextTarget {
  bool graphics = onGraphicsScreen();
  int columns = textColumnCount();
  std::string shown;  // for the terminal, in one write per call
};

// Writes the characters of `run` into the cells of one row from `at` on, each cell
// whole: glyph pixels in the foreground, the rest 0. Everything the loop needs is
// in locals, where the compiler holds it in registers between the pixel stores.
void drawRun(const TextCursor& at, std::string_view run) {
  const std::uint64_t ink = 0x0101010101010101ull * static_cast<std::uint8_t>(state.foreground);
  std::uint8_t* cell = display::pixelRow((at.row - 1) * cellSize) + (at.column - 1) * cellSize;
  for (const char c : run) {
    const auto& glyph = glyphRows[static_cast<unsigned char>(c)];
#pragma GCC unroll 8
    for (int y = 0; y < cellSize; ++y) {
      const std::uint64_t line = glyph[static_cast<std::size_t>(y)] & ink;
      std::memcpy(cell + y * screenWidth, &line, sizeof line);
    }
    cell += cellSize;
  }
}

// Writes `run`, which fits in the row, at `at`.
void putRun(const TextCursor& at, std::string_view run, TextTarget& target) {
  if (target.graphics) {
    drawRun(at, run);
  } else {
    std::memcpy(state.textModel.data() + (at.row - 1) * textColumns + (at.column - 1), run.data(), run.size());
    target.shown += run;
  }
}

// Moves text rows 2..24 up by one row and blanks row 24; row 25 stays.
void scrollTextArea(const TextTarget& target) {
  if (target.graphics) {
    constexpr int rowBytes = cellSize * screenWidth;
    std::memmove(display::pixelRow(0), display::pixelRow(cellSize), (textAreaRows - 1) * rowBytes);
    std::memset(display::pixelRow((textAreaRows - 1) * cellSize), 0, rowBytes);
  } else {
    char* model = state.textModel.data();
    std::memmove(model, model + textColumns, (textAreaRows - 1) * textColumns);
    std::memset(model + (textAreaRows - 1) * textColumns, ' ', textColumns);
  }
}

// Column 1 of the next row; from row 24 or 25 the text area scrolls instead.
void lineEnd(TextCursor& at, TextTarget& target) {
  if (at.row >= textAreaRows) {
    scrollTextArea(target);
    at.row = textAreaRows;
  } else {
    ++at.row;
  }
  at.column = 1;
  if (!target.graphics) target.shown += '\n';
}

}  // namespace

void moveTextCursor(int row, int column) {
  if (!runStep([row, column] {
        const bool inside = row >= 1 && row <= textRows && column >= 1 && column <= textColumnCount();
        return inside ? 0 : errorCodes::illegalFunctionCall;
      }))
    return;
  state.text = {row, column};
}

// Character after character, a character due beyond the last column first makes a
// line end; the text is written in runs that each fill up to the end of a row.
void printText(std::string_view text, bool endLine) {
  TextTarget target;
  TextCursor at = state.text;
  const auto roomLeft = static_cast<std::size_t>(target.columns - at.column + 1);
  if (at.column != 1 && text.size() > roomLeft) lineEnd(at, target);
  while (!text.empty()) {
    if (at.column > target.columns) lineEnd(at, target);
    const std::size_t run = std::min(text.size(), static_cast<std::size_t>(target.columns - at.column + 1));
    putRun(at, text.substr(0, run), target);
    at.column += static_cast<int>(run);
    text.remove_prefix(run);
  }
  if (endLine) lineEnd(at, target);
  state.text = at;
  if (target.graphics) display::noteChange();
  if (!target.shown.empty()) platform::host().writeText(target.shown);
}

void printNumber(std::int32_t value, bool endLine) { printText(numberText(value), endLine); }
