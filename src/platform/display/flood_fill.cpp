// The scan-line flood fill: a queue of spans, 4-connected, border and fill the foreground.
#include <cstdint>
#include <new>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/errors/errors.h"

using display::state;

namespace {

// A piece of row `y` from `left` to `right` whose pixels still have to be looked at.
struct Span {
  std::int16_t y, left, right;
};

// Every filled run queues the two rows beside it, and a run is filled only once, since
// filled pixels hold the border attribute. At most one run per two pixels of a row fits
// on the screen, so this many spans is all a fill can ever queue.
constexpr std::size_t maxRuns = (screenWidth / 2) * screenHeight;
constexpr std::size_t maxSpans = 2 * maxRuns;

// The working memory, taken once by the first fill and kept for the whole run.
std::vector<Span> spans;

int obtainWorkingMemory() {
  if (spans.capacity() >= maxSpans) return 0;
  try {
    spans.reserve(maxSpans);
  } catch (const std::bad_alloc&) {
    return errorCodes::outOfMemory;
  }
  return 0;
}

// Fills the run through (x, y) and queues the rows above and below it. Returns the run's right end.
int fillRun(int x, int y, std::uint8_t border) {
  std::uint8_t* row = display::pixelRow(y);
  int left = x, right = x;
  while (left > 0 && row[left - 1] != border) --left;
  while (right < screenWidth - 1 && row[right + 1] != border) ++right;
  for (int i = left; i <= right; ++i) row[i] = border;
  const auto l = static_cast<std::int16_t>(left), r = static_cast<std::int16_t>(right);
  spans.push_back({static_cast<std::int16_t>(y - 1), l, r});
  spans.push_back({static_cast<std::int16_t>(y + 1), l, r});
  return right;
}

void fillFrom(int seedX, int seedY, std::uint8_t border) {
  spans.clear();
  fillRun(seedX, seedY, border);
  for (std::size_t next = 0; next < spans.size(); ++next) {
    const Span span = spans[next];
    if (span.y < 0 || span.y >= screenHeight) continue;
    const std::uint8_t* row = display::pixelRow(span.y);
    for (int x = span.left; x <= span.right; ++x) {
      if (row[x] != border) x = fillRun(x, span.y, border);
    }
  }
  display::noteChange();
}

}  // namespace

void floodFill(int dx, int dy) {
  if (!display::graphicsShown()) return;
  const std::int64_t seedX = std::int64_t{state.cursor.x} + dx, seedY = std::int64_t{state.cursor.y} + dy;
  if (!runStep([&] {
        return display::inCoordinateRange(seedX) && display::inCoordinateRange(seedY) ? 0 : errorCodes::overflow;
      }))
    return;
  const int x = static_cast<int>(seedX), y = static_cast<int>(seedY);
  const auto border = static_cast<std::uint8_t>(state.foreground);
  if (display::onScreen(x, y) && display::pixelRow(y)[x] != border) {
    if (!runStep(obtainWorkingMemory)) return;
    fillFrom(x, y, border);
  }
  state.cursor = {x, y};
}
