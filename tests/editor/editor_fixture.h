// The editor suites' shared parts: the expected edit screen built as a picture, pixel
// counts, the help page's text, key-script pieces and the fixture that runs the edit loop.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/edit_loop.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "platform/sound/sound.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"
#include "support/screen_text.h"

// The edit-time handler the set-up must install in place of the start-up's: no test
// here raises an error, so it fails the test where one is raised.
inline ErrorAnswer failAtEditTimeError(int code) {
  ADD_FAILURE() << "error " << code << " raised to the edit-time handler";
  return ErrorAnswer::resume;
}

inline std::vector<std::pair<int, int>> drawnCells;
inline void recordCell(int x, int y) { drawnCells.emplace_back(x, y); }

// A picture of the whole screen, to build the expected edit screen in.
using Picture = std::array<std::uint8_t, screenWidth * screenHeight>;

inline void paint(Picture& p, int x1, int y1, int x2, int y2, int attribute) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) p[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(attribute);
  }
}

// Text as the text services draw it: glyph pixels in `foreground`, the rest 0.
inline void paintText(Picture& p, int row, int column, const std::string& text, int foreground) {
  const auto& font = font8x8();
  for (std::size_t k = 0; k < text.size(); ++k) {
    const int left = 8 * (column - 1 + static_cast<int>(k));
    const int top = 8 * (row - 1);
    for (int y = 0; y < 8; ++y) {
      const std::uint8_t bits = font[static_cast<std::size_t>(static_cast<unsigned char>(text[k])) * 8 + static_cast<std::size_t>(y)];
      for (int x = 0; x < 8; ++x) {
        paint(p, left + x, top + y, left + x, top + y, (bits & (0x80 >> x)) ? foreground : 0);
      }
    }
  }
}

// A solid shape given row by row as spans of x.
struct Span {
  int y, xFrom, xTo;
};

// The pointer arrow: its outline runs (202,182) (206,182) (206,187) (208,187)
// (204,191) (200,187) (202,187) back to the start, filled solid.
const std::vector<Span> pointerArrow = {
    {182, 202, 206}, {183, 202, 206}, {184, 202, 206}, {185, 202, 206}, {186, 202, 206},
    {187, 200, 208}, {188, 201, 207}, {189, 202, 206}, {190, 203, 205}, {191, 204, 204}};

// The direction indicator pointing left: outline (311,184) (311,188) (306,188)
// (306,190) (302,186) (306,182) (306,184); by columns of the head and the stem.
inline std::vector<Span> leftArrowRows() {
  std::vector<Span> rows;
  for (int y = 182; y <= 190; ++y) {
    const int half = y < 186 ? 186 - y : y - 186;  // head narrows to the tip at (302, 186)
    const int headFrom = 302 + half;
    const bool stem = y >= 184 && y <= 188;
    rows.push_back({y, headFrom, stem ? 311 : 306});
  }
  return rows;
}

// Its mirror image, pointing right with the tip at (311, 186).
inline std::vector<Span> rightArrowRows() {
  std::vector<Span> rows;
  for (const Span& s : leftArrowRows()) rows.push_back({s.y, 302 + 311 - s.xTo, 302 + 311 - s.xFrom});
  return rows;
}

inline void paintSpans(Picture& p, const std::vector<Span>& spans, int attribute) {
  for (const Span& s : spans) paint(p, s.xFrom, s.y, s.xTo, s.y, attribute);
}

inline int countInBox(int x1, int y1, int x2, int y2, int attribute) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += pixelAt(x, y) == attribute;
  }
  return n;
}

// Every pixel of the box (x1, y1)-(x2, y2) holds `attribute`; if not, the failure
// says how many do not and which is the first of them.
inline ::testing::AssertionResult boxIs(int x1, int y1, int x2, int y2, int attribute) {
  int wrong = 0;
  std::ostringstream first;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (pixelAt(x, y) != attribute && wrong++ == 0) first << "(" << x << "," << y << ") is " << int{pixelAt(x, y)};
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels of the box (" << x1 << "," << y1 << ")-(" << x2 << ","
                                       << y2 << ") are not " << attribute << ", the first " << first.str();
}

// The first differing pixels, for a failure message.
inline std::string differences(const Picture& expected) {
  std::ostringstream out;
  int shown = 0, total = 0;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const int want = expected[static_cast<std::size_t>(y * screenWidth + x)];
      const int got = pixelAt(x, y);
      if (want == got) continue;
      ++total;
      if (shown++ < 12) out << " (" << x << "," << y << ") expected " << want << " got " << got << ";";
    }
  }
  if (total == 0) return {};
  return std::to_string(total) + " pixels differ:" + out.str();
}

const std::array<const char*, 17> helpPageOne = {
    "  Varnoke v1  ", "              ", " Use cursors  ", " to edit      ", " sprite.      ",
    "              ", " Use left-    ", " shift to     ", " plot.        ", "              ",
    " Hold left-   ", " shift and    ", " use cursors  ", " to draw      ", " lines.       ",
    "              ", "1of4 F1=More.."};

inline int swatchAttribute(int swatch) { return pixelAt(10 * swatch + 4, 196); }

class EditorTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    drawnCells.clear();
    // No test here raises an error: one that arises fails the test where it is raised.
    setErrorHandler(failAtError);
    setEditTimeErrorHandler(failAtEditTimeError);
    setGraphicsMode();
  }

  // Runs the loop over `steps` until the script is used up.
  void runLoop(std::vector<ScriptStep> steps) {
    host_.setScript(std::move(steps));
    try {
      runEditLoop();
    } catch (const ScriptEnded&) {
    }
  }
  void setUpAndRun(std::vector<ScriptStep> steps) {
    setUpEditScreen();
    runLoop(std::move(steps));
  }
  // Sets up the screen and runs the loop over `steps`, which must end the program:
  // its exit status (-1, and a failure, when the loop goes on after the script).
  int setUpAndRunToEnd(std::vector<ScriptStep> steps) {
    setUpEditScreen();
    host_.setScript(std::move(steps));
    try {
      runEditLoop();
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const ScriptEnded&) {
      ADD_FAILURE() << "the loop went on after Return";
    }
    return -1;
  }

  static std::string positionReadout() { return screenText(2, 30, 9, 8); }
  static std::string cellReadout() { return screenText(4, 32, 5, 8); }
  static std::string attributeReadout() { return screenText(24, 28, 5, 8); }
  static std::string panelRow(int i) { return screenText(6 + i, 26, 14, 8); }
};

inline std::vector<ScriptStep> repeat(const KeyCode& key, int times) {
  return std::vector<ScriptStep>(static_cast<std::size_t>(times), script::key(key));
}

inline std::vector<ScriptStep> concat(std::initializer_list<std::vector<ScriptStep>> parts) {
  std::vector<ScriptStep> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
