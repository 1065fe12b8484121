// The display's process-wide state and the helpers shared by the files that implement display.h.
#pragma once

#include <array>
#include <cstdint>

#include "platform/display.h"
#include "platform/errors.h"

namespace display {

// Text rows 1..24 form the text area in which line ends advance and scroll.
constexpr int textAreaRows = 24;
constexpr int cellSize = 8;

// The small fields come first, together on one cache line, ahead of the picture.
struct State {
  ScreenMode mode = ScreenMode::none;
  int foreground = 7;
  TextCursor text{1, 1};
  Point cursor{screenWidth / 2, screenHeight / 2};
  // Drawing only marks the picture changed (a plain store, cheap on every call);
  // displayChangeCount turns the mark into a step of the count when asked.
  bool changed = false;
  std::uint64_t changes = 0;
  alignas(64) std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
  Palette palette = defaultPalette();
  std::array<char, textColumns * textRows> textModel = blankTextModel();

  static std::array<char, textColumns * textRows> blankTextModel() {
    std::array<char, textColumns * textRows> blank;
    blank.fill(' ');
    return blank;
  }
};

extern State state;

// The check every drawing operation makes first: 0 on the graphics screen, else 5.
inline int graphicsCheck() { return state.mode == ScreenMode::graphics ? 0 : 5; }

// Runs the graphics check as a retryable step; false when the operation gives up.
inline bool graphicsShown() { return state.mode == ScreenMode::graphics || runStep(graphicsCheck); }

inline bool graphicsMode() { return state.mode == ScreenMode::graphics; }

inline bool onScreen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(screenWidth) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(screenHeight);
}

inline bool inCoordinateRange(std::int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

inline std::uint8_t* pixelRow(int y) { return state.pixels.data() + y * screenWidth; }

inline void noteChange() { state.changed = true; }

// The slow path of every drawing operation's graphics check, out of line so that the
// fast path saves nothing: raises 5 until the graphics screen is shown (the handler's
// retry runs the check again) or the handler gives the step up. Once the screen is
// shown, `operation` runs the drawing operation again from its start.
template <class Operation>
[[gnu::noinline, gnu::cold]] void retryWhenGraphicsShown(Operation operation) {
  if (runStep(graphicsCheck)) operation();
}

}  // namespace display
