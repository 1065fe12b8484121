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

struct State {
  ScreenMode mode = ScreenMode::none;
  std::array<std::uint8_t, screenWidth * screenHeight> pixels{};
  Palette palette = defaultPalette();
  int foreground = 7;
  TextCursor text{1, 1};
  Point cursor{screenWidth / 2, screenHeight / 2};
  std::array<char, textColumns * textRows> textModel = blankTextModel();
  std::uint64_t changes = 0;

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

inline bool onScreen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(screenWidth) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(screenHeight);
}

inline bool inCoordinateRange(std::int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

inline std::uint8_t* pixelRow(int y) { return state.pixels.data() + y * screenWidth; }

// Every pixel with left <= x <= right and top <= y <= bottom that lies on the screen.
void fillRectangle(int left, int top, int right, int bottom, std::uint8_t attribute);

// The line from (x1, y1) to (x2, y2), both end points included, clipped to the screen.
void plotLine(int x1, int y1, int x2, int y2, std::uint8_t attribute);

}  // namespace display
