// Lines, boxes, pixels and the turtle-style figures of drawMacro on the graphics screen.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/errors/errors.h"

using display::state;

namespace {

// Every pixel with left <= x <= right and top <= y <= bottom that lies on the screen.
void fillRectangle(int left, int top, int right, int bottom, std::uint8_t attribute) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, screenWidth - 1);
  bottom = std::min(bottom, screenHeight - 1);
  if (left > right || top > bottom) return;
  display::noteChange();
  display::fillRows(display::pixelRow(top) + left, bottom - top + 1, right - left + 1, attribute);
}

// The line from (x1, y1) to (x2, y2), both end points included, clipped to the screen.
// Step i of n along the major axis moves the minor axis by round(i * minor / n), halves
// up, so both end points are exact and 45-degree lines step one pixel on each axis.
void plotLine(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  if (y1 == y2) return fillRectangle(std::min(x1, x2), y1, std::max(x1, x2), y1, attribute);
  if (x1 == x2) return fillRectangle(x1, std::min(y1, y2), x1, std::max(y1, y2), attribute);
  const std::int64_t dx = std::int64_t{x2} - x1, dy = std::int64_t{y2} - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const std::int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
  const std::int64_t minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  const std::int64_t majorStart = xMajor ? x1 : y1, minorStart = xMajor ? y1 : x1;
  const int majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
  const int minorSign = (xMajor ? dy : dx) > 0 ? 1 : -1;
  const std::int64_t majorLimit = xMajor ? screenWidth : screenHeight;
  // Only the steps whose major coordinate lies on the screen can draw anything.
  std::int64_t first = majorSign > 0 ? -majorStart : majorStart - (majorLimit - 1);
  std::int64_t last = majorSign > 0 ? majorLimit - 1 - majorStart : majorStart;
  first = std::max<std::int64_t>(first, 0);
  last = std::min(last, steps);
  bool drew = false;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::int64_t major = majorStart + majorSign * i;
    const std::int64_t across = minorStart + minorSign * ((2 * i * minor + steps) / (2 * steps));
    const auto x = static_cast<int>(xMajor ? major : across), y = static_cast<int>(xMajor ? across : major);
    if (display::onScreen(x, y)) {
      display::pixelRow(y)[x] = attribute;
      drew = true;
    }
  }
  if (drew) display::noteChange();
}

std::uint8_t attributeByte(int attribute) { return static_cast<std::uint8_t>(attribute & 0xff); }

void lineTo(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  plotLine(x1, y1, x2, y2, attribute);
  state.cursor = {x2, y2};
}

void boxTo(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  plotLine(x1, y1, x2, y1, attribute);
  plotLine(x2, y1, x2, y2, attribute);
  plotLine(x2, y2, x1, y2, attribute);
  plotLine(x1, y2, x1, y1, attribute);
  state.cursor = {x2, y2};
}

void filledBoxTo(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  state.cursor = {x2, y2};
  fillRectangle(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), attribute);
}

void pixelAtCursor(int x, int y, std::uint8_t attribute) {
  if (display::onScreen(x, y)) {
    display::pixelRow(y)[x] = attribute;
    display::noteChange();
  }
  state.cursor = {x, y};
}

// One move of a figure: a letter's unit step and how many units.
struct Move {
  int stepX = 0, stepY = 0;
  std::int64_t count = 1;
  std::size_t next = 0;  // where the text goes on after this move
};

struct MoveLetter {
  char letter;
  int stepX, stepY;
};
constexpr MoveLetter moveLetters[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0}, {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

// Counts beyond this leave the coordinate range anyway; capping keeps the sum from overflowing.
constexpr std::int64_t countCap = 1'000'000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks are skipped everywhere in a figure, between a letter and its count too.
std::size_t skipBlanks(std::string_view commands, std::size_t i) {
  while (i < commands.size() && commands[i] == ' ') ++i;
  return i;
}

// Reads the move at `at` into `move`: 0, or 5 for anything that is not a move letter,
// or 6 when the move would end outside the signed 16-bit coordinates.
int readMove(std::string_view commands, std::size_t at, Move& move) {
  char letter = commands[at];
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const auto* found = std::find_if(std::begin(moveLetters), std::end(moveLetters),
                                   [letter](const MoveLetter& m) { return m.letter == letter; });
  if (found == std::end(moveLetters)) return errorCodes::illegalFunctionCall;
  std::size_t i = skipBlanks(commands, at + 1);
  if (i < commands.size() && isDigit(commands[i])) {
    std::int64_t count = 0;
    for (; i < commands.size() && isDigit(commands[i]); i = skipBlanks(commands, i + 1))
      count = std::min(countCap, count * 10 + (commands[i] - '0'));
    move.count = count;
  } else {
    move.count = 1;
  }
  move.stepX = found->stepX;
  move.stepY = found->stepY;
  move.next = i;
  const bool inRange = display::inCoordinateRange(state.cursor.x + move.count * move.stepX) &&
                       display::inCoordinateRange(state.cursor.y + move.count * move.stepY);
  return inRange ? 0 : errorCodes::overflow;
}

}  // namespace

void drawLine(int x1, int y1, int x2, int y2) { drawLine(x1, y1, x2, y2, state.foreground); }
void drawLine(int x1, int y1, int x2, int y2, int attribute) {
  if (!display::graphicsMode()) return display::retryWhenGraphicsShown([=] { drawLine(x1, y1, x2, y2, attribute); });
  lineTo(x1, y1, x2, y2, attributeByte(attribute));
}

void drawBox(int x1, int y1, int x2, int y2) { drawBox(x1, y1, x2, y2, state.foreground); }
void drawBox(int x1, int y1, int x2, int y2, int attribute) {
  if (!display::graphicsMode()) return display::retryWhenGraphicsShown([=] { drawBox(x1, y1, x2, y2, attribute); });
  boxTo(x1, y1, x2, y2, attributeByte(attribute));
}

// fillBox and setPixel are inline in display_fast_paths.h; these take every call that
// is not on the graphics screen with all of its pixels on the screen.
void display::fillBoxOutOfLine(int x1, int y1, int x2, int y2, int attribute) {
  if (!display::graphicsMode()) return display::retryWhenGraphicsShown([=] { fillBox(x1, y1, x2, y2, attribute); });
  filledBoxTo(x1, y1, x2, y2, attributeByte(attribute));
}

void display::setPixelOutOfLine(int x, int y, int attribute) {
  if (!display::graphicsMode()) return display::retryWhenGraphicsShown([=] { setPixel(x, y, attribute); });
  pixelAtCursor(x, y, attributeByte(attribute));
}

void drawMacro(std::string_view commands) {
  if (!display::graphicsShown()) return;
  std::size_t at = 0;
  for (;;) {
    at = skipBlanks(commands, at);
    if (at == commands.size()) return;
    Move move;
    if (!runStep([&] { return readMove(commands, at, move); })) return;
    const Point from = state.cursor;
    lineTo(from.x, from.y, static_cast<int>(from.x + move.count * move.stepX),
           static_cast<int>(from.y + move.count * move.stepY), attributeByte(state.foreground));
    at = move.next;
  }
}
