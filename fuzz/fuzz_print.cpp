// Fuzz target: printText and printNumber at any cursor position on either screen.
//
// Input: a byte choosing the screen, then operations until the input is used up: a
// cursor move (row and column bytes), a text (a length byte and its characters) or a
// number (four bytes), each with or without a line end. The text cursor is checked
// after every operation against the print rule: a text that does not fit the rest of
// the row starts on the next one unless the cursor is in column 1, a character due
// beyond the last column wraps, a line end on rows 24 and 25 scrolls and stays on 24.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"

namespace {

constexpr int scrollRow = 24;

struct Cursor {
  int row, column;
};

void lineEnd(Cursor& at) {
  at.column = 1;
  if (at.row < scrollRow) ++at.row;
  else at.row = scrollRow;
}

Cursor afterPrint(Cursor at, std::size_t length, bool endLine, int columns) {
  if (length > static_cast<std::size_t>(columns - at.column + 1) && at.column != 1) lineEnd(at);
  for (std::size_t i = 0; i < length; ++i) {
    if (at.column > columns) lineEnd(at);
    ++at.column;
  }
  if (endLine) lineEnd(at);
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  InputBytes input(data, size);
  const bool graphics = (input.next() & 1) == 0;
  const int columns = graphics ? graphicsColumns : textColumns;
  if (graphics) {
    setGraphicsMode();
  } else {
    setTextMode();
  }
  Cursor expected{1, 1};
  while (!input.empty()) {
    const std::uint8_t op = input.next();
    const bool endLine = (op & 0x80) != 0;
    try {
      switch (op % 3) {
        case 0: {
          const int row = 1 + input.next() % textRows;
          const int column = 1 + input.next() % columns;
          moveTextCursor(row, column);
          expected = {row, column};
          break;
        }
        case 1: {
          std::string text;
          // Lengths up to 255 and, now and then, beyond: a text of 256 or more breaks the line first.
          std::size_t length = input.next();
          if ((op & 0x40) != 0) length += 256;
          for (std::size_t i = 0; i < length && !input.empty(); ++i) text += static_cast<char>(input.next());
          printText(text, endLine);
          expected = afterPrint(expected, text.size(), endLine, columns);
          break;
        }
        default: {
          std::uint32_t bits = 0;
          for (int i = 0; i < 4; ++i) bits = bits << 8 | input.next();
          const auto value = static_cast<std::int32_t>(bits);
          const std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
          require(numberText(value) == (value < 0 ? "-" : " ") + std::to_string(magnitude) + " ",
                  "a number text is not the sign, the digits and a blank");
          printNumber(value, endLine);
          expected = afterPrint(expected, numberText(value).size(), endLine, columns);
          break;
        }
      }
    } catch (const RunStopped&) {
      require(false, "printing raised an error");
    }
    const TextCursor at = textCursor();
    require(at.row >= 1 && at.row <= textRows, "the text cursor left the rows of the screen");
    require(at.column >= 1 && at.column <= columns + 1, "the text cursor left the columns of the screen");
    require(at.row == expected.row && at.column == expected.column, "the text cursor is not where the print rule puts it");
  }
  return 0;
}
