// Tests of the edit screen (pixels after a set-up, the bar, the marker, the readouts)
// and of the edit loop (the shift polling and the key table), on the headless host.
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

namespace {

// The edit-time handler the set-up must install in place of the start-up's: no test
// here raises an error, so it fails the test where one is raised.
ErrorAnswer failAtEditTimeError(int code) {
  ADD_FAILURE() << "error " << code << " raised to the edit-time handler";
  return ErrorAnswer::resume;
}

std::vector<std::pair<int, int>> drawnCells;
void recordCell(int x, int y) { drawnCells.emplace_back(x, y); }

// A picture of the whole screen, to build the expected edit screen in.
using Picture = std::array<std::uint8_t, screenWidth * screenHeight>;

void paint(Picture& p, int x1, int y1, int x2, int y2, int attribute) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) p[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(attribute);
  }
}

// Text as the text services draw it: glyph pixels in `foreground`, the rest 0.
void paintText(Picture& p, int row, int column, const std::string& text, int foreground) {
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
std::vector<Span> leftArrowRows() {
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
std::vector<Span> rightArrowRows() {
  std::vector<Span> rows;
  for (const Span& s : leftArrowRows()) rows.push_back({s.y, 302 + 311 - s.xTo, 302 + 311 - s.xFrom});
  return rows;
}

void paintSpans(Picture& p, const std::vector<Span>& spans, int attribute) {
  for (const Span& s : spans) paint(p, s.xFrom, s.y, s.xTo, s.y, attribute);
}

int countInBox(int x1, int y1, int x2, int y2, int attribute) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += pixelAt(x, y) == attribute;
  }
  return n;
}

bool boxIs(int x1, int y1, int x2, int y2, int attribute) {
  return countInBox(x1, y1, x2, y2, attribute) == (x2 - x1 + 1) * (y2 - y1 + 1);
}

// The first differing pixels, for a failure message.
std::string differences(const Picture& expected) {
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

int swatchAttribute(int swatch) { return pixelAt(10 * swatch + 4, 196); }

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

std::vector<ScriptStep> repeat(const KeyCode& key, int times) {
  return std::vector<ScriptStep>(static_cast<std::size_t>(times), script::key(key));
}

std::vector<ScriptStep> concat(std::initializer_list<std::vector<ScriptStep>> parts) {
  std::vector<ScriptStep> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// --- The edit screen ------------------------------------------------------------

TEST_F(EditorTest, TheWholeEditScreenAfterTheFirstSetUpAndPass) {
  setUpAndRun({});

  Picture expected;
  expected.fill(8);
  for (int x = 0; x < 32; ++x) {
    for (int y = 0; y < 32; ++y) paint(expected, 6 * x + 1, 6 * y + 1, 6 * x + 5, 6 * y + 5, 0);
  }
  paint(expected, 195, 1, 226, 32, 0);  // preview
  // Cursor marker on cell (0, 0): a plus sign around (3, 3).
  paint(expected, 3, 2, 3, 4, 8);
  paint(expected, 2, 3, 4, 3, 8);
  // Readouts: position row 2 from column 30, cell row 4 column 32, draw attribute
  // row 24 column 28; nine and five blanks cleared first.
  paintText(expected, 2, 30, "X=1  Y=1 ", 8);
  paintText(expected, 4, 32, " 0   ", 8);
  paintText(expected, 24, 28, " 2   ", 8);
  for (int i = 0; i < 17; ++i) paintText(expected, 6 + i, 26, helpPageOne[static_cast<std::size_t>(i)], 8);
  paintSpans(expected, pointerArrow, 0);
  paintSpans(expected, leftArrowRows(), 0);
  // Colour bar: swatch i of 10 x 7 pixels from x = 10i, attribute 238 + i wrapping.
  const int bar[32] = {238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253,
                       254, 255, 0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13};
  for (int i = 0; i < 32; ++i) paint(expected, 10 * i, 193, 10 * i + 9, 199, bar[i]);

  const std::string diff = differences(expected);
  EXPECT_EQ(diff, "") << "the screen is in " << writeFailedScreen();

  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
  EXPECT_EQ(cellReadout(), " 0   ");
  EXPECT_EQ(attributeReadout(), " 2   ");
  EXPECT_EQ(activeErrorHandler(), &failAtEditTimeError) << "the set-up installs the edit-time handler";
  EXPECT_EQ(sidePanel.helpPage, 1);
}

TEST_F(EditorTest, TheArrowsAreSolidInsideTheirOutlines) {
  setUpEditScreen();
  EXPECT_EQ(countInBox(200, 182, 208, 191, 0), 50);  // 5 x 5 stem and a head of 9+7+5+3+1
  EXPECT_EQ(countInBox(302, 182, 311, 190, 0), 50);
  editor.altDirection = AltDirection::up;
  drawDirectionIndicator();
  Picture expected{};
  for (int y = 182; y <= 190; ++y) {
    for (int x = 302; x <= 311; ++x) expected[static_cast<std::size_t>(y * screenWidth + x)] = 8;
  }
  paintSpans(expected, rightArrowRows(), 0);
  for (int y = 182; y <= 190; ++y) {
    for (int x = 302; x <= 311; ++x) {
      EXPECT_EQ(pixelAt(x, y), expected[static_cast<std::size_t>(y * screenWidth + x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(pixelAt(311, 186), 0) << "the tip points right";
  EXPECT_EQ(foreground(), 0);
}

TEST_F(EditorTest, TheSetUpDrawsTheCellsColumnAfterColumn) {
  setDrawCellObserver(recordCell);
  setUpEditScreen();
  ASSERT_EQ(drawnCells.size(), 1024u);
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(drawnCells[static_cast<std::size_t>(i)], std::make_pair(i / 32, i % 32)) << "call " << i;
  }
}

struct BarCase {
  int attribute;
  int firstSwatch;  // attribute of swatch 0; the others count up from it, 255 then 0
  int zeroSwatch;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << "draw attribute " << c.attribute; }

class ColourBar : public EditorTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ColourBar, SwatchTwentyShowsTheDrawAttribute) {
  const BarCase& c = GetParam();
  fillBox(0, 0, 319, 199, 77);
  editor.drawAttribute = static_cast<std::int16_t>(c.attribute);
  drawColourBar();
  EXPECT_EQ(swatchAttribute(20), c.attribute);
  EXPECT_EQ(swatchAttribute(0), c.firstSwatch);
  EXPECT_EQ(swatchAttribute(c.zeroSwatch), 0);
  for (int i = 0; i < 32; ++i) {
    const int want = (c.firstSwatch + i) % 256;
    EXPECT_TRUE(boxIs(10 * i, 193, 10 * i + 9, 199, want)) << "swatch " << i << " should be " << want;
  }
  EXPECT_TRUE(boxIs(0, 0, 319, 192, 77)) << "nothing above the bar";
}

INSTANTIATE_TEST_SUITE_P(Attributes, ColourBar,
                         ::testing::Values(BarCase{0, 236, 20}, BarCase{2, 238, 18}, BarCase{5, 241, 15},
                                           BarCase{255, 235, 21}, BarCase{20, 0, 0}));

TEST_F(EditorTest, TheMarkerIsAPlusInAttributeEight) {
  editor.spriteGrid.at(0, 0) = 4;
  editor.spriteGrid.at(5, 7) = 8;
  setUpAndRun({});
  // Cell (0, 0) of attribute 4: the plus sign in 8, the four corners and the
  // outer ring of the 5 x 5 square still 4.
  const std::array<std::array<int, 5>, 5> cell = {{{4, 4, 4, 4, 4},
                                                   {4, 4, 8, 4, 4},
                                                   {4, 8, 8, 8, 4},
                                                   {4, 4, 8, 4, 4},
                                                   {4, 4, 4, 4, 4}}};
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(pixelAt(1 + x, 1 + y), cell[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) << x << "," << y;
    }
  }
  EXPECT_EQ(foreground(), 8);

  // On a cell of attribute 8 the marker cannot be seen: cell and grid lines all 8.
  runLoop(concat({repeat(keys::right, 5), repeat(keys::down, 7)}));
  ASSERT_EQ(editor.cursorX, 5);
  ASSERT_EQ(editor.cursorY, 7);
  EXPECT_TRUE(boxIs(30, 42, 36, 48, 8));
  EXPECT_EQ(cellReadout(), " 8   ");
}

TEST_F(EditorTest, MarkerAndReadoutsFollowTheCursorToTheFarCorner) {
  setUpAndRun({script::key(keys::end), script::key(keys::pageDown)});
  EXPECT_EQ(positionReadout(), "X=32 Y=32");
  // Cell (31, 31) is the square (187, 187)-(191, 191); the plus around (189, 189).
  EXPECT_EQ(pixelAt(189, 188), 8);
  EXPECT_EQ(pixelAt(189, 190), 8);
  EXPECT_EQ(pixelAt(188, 189), 8);
  EXPECT_EQ(pixelAt(190, 189), 8);
  EXPECT_EQ(pixelAt(187, 187), 0);
  // The marker left cell (0, 0) when the cursor moved.
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 0));
}

TEST_F(EditorTest, ThePositionReadoutClearsASecondDigit) {
  setUpAndRun(repeat(keys::right, 9));
  EXPECT_EQ(positionReadout(), "X=10 Y=1 ");
  runLoop({script::key(keys::left)});
  EXPECT_EQ(positionReadout(), "X=9  Y=1 ");
}

TEST_F(EditorTest, TheCellReadoutShowsTheCellUnderTheCursor) {
  editor.spriteGrid.at(1, 0) = 255;
  setUpAndRun({script::key(keys::right)});
  EXPECT_EQ(cellReadout(), " 255 ");
  runLoop({script::key(keys::left)});
  EXPECT_EQ(cellReadout(), " 0   ");
}

TEST_F(EditorTest, AnotherSetUpKeepsTheSpriteAndRewritesEveryReadout) {
  // The sprite is drawn in 3; then the cursor goes home and the attribute back to
  // 2, so that the readouts show what a set-up would leave, before the set-up.
  setUpAndRun({script::key(keys::f7), script::key(keys::ctrlRight), script::key(keys::space),
               script::key(keys::right), script::key(keys::down), script::key(keys::space),
               script::key(keys::ctrlLeft), script::key(keys::home), script::key(keys::pageUp)});
  ASSERT_EQ(editor.spriteGrid.at(0, 0), 3);
  ASSERT_EQ(editor.spriteGrid.at(1, 1), 3);
  ASSERT_EQ(attributeReadout(), " 2   ");
  ASSERT_EQ(positionReadout(), "X=1  Y=1 ");
  sidePanel.helpPage = 4;  // as the error recovery leaves it
  setUpAndRun({});
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.cursorY, 0);
  EXPECT_EQ(editor.drawAttribute, 2);
  EXPECT_EQ(editor.altDirection, AltDirection::up) << "the set-up keeps the direction";
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 3);
  EXPECT_EQ(pixelAt(195, 1), 3);
  EXPECT_EQ(pixelAt(196, 2), 3);
  EXPECT_TRUE(boxIs(7, 7, 11, 11, 3));
  EXPECT_EQ(pixelAt(311, 186), 0) << "the right arrow is drawn again";
  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
  EXPECT_EQ(cellReadout(), " 3   ");
  EXPECT_EQ(attributeReadout(), " 2   ");
  EXPECT_EQ(swatchAttribute(20), 2);
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
}

// --- The edit loop ------------------------------------------------------------

struct CursorCase {
  const char* name;
  std::vector<ScriptStep> keys;
  int x, y;
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CursorKeys : public EditorTest, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(CursorKeys, MoveTheCursorWithinTheGrid) {
  const CursorCase& c = GetParam();
  setUpAndRun(c.keys);
  EXPECT_EQ(editor.cursorX, c.x);
  EXPECT_EQ(editor.cursorY, c.y);
  for (int i = 0; i < 1024; ++i) EXPECT_EQ(editor.spriteGrid.cells[static_cast<std::size_t>(i)], 0) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CursorKeys,
    ::testing::Values(
        CursorCase{"RightAndDown", {script::key(keys::right), script::key(keys::down)}, 1, 1},
        CursorCase{"RightStopsAtColumn31", concat({repeat(keys::right, 33)}), 31, 0},
        CursorCase{"LeftStopsAtColumn0", {script::key(keys::left)}, 0, 0},
        CursorCase{"UpStopsAtRow0", {script::key(keys::up)}, 0, 0},
        CursorCase{"DownStopsAtRow31", concat({repeat(keys::down, 32)}), 0, 31},
        CursorCase{"EndThenRight", {script::key(keys::end), script::key(keys::right)}, 31, 0},
        CursorCase{"PageDownThenDown", {script::key(keys::pageDown), script::key(keys::down)}, 0, 31},
        CursorCase{"PageUp", {script::key(keys::pageDown), script::key(keys::right), script::key(keys::pageUp)}, 1, 0},
        CursorCase{"Home", {script::key(keys::end), script::key(keys::down), script::key(keys::home)}, 0, 1},
        CursorCase{"LeftFromTheRightEdge", {script::key(keys::end), script::key(keys::left)}, 30, 0},
        CursorCase{"UpFromTheBottom", {script::key(keys::pageDown), script::key(keys::up)}, 0, 30}),
    [](const ::testing::TestParamInfo<CursorCase>& c) { return std::string(c.param.name); });

struct AttributeCase {
  const char* name;
  std::vector<ScriptStep> keys;
  int attribute;
  const char* readout;
};

void PrintTo(const AttributeCase& c, std::ostream* os) { *os << c.name; }

class AttributeKeys : public EditorTest, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(AttributeKeys, StepTheDrawAttributeAndTheBarAtOnce) {
  const AttributeCase& c = GetParam();
  setUpAndRun(c.keys);
  EXPECT_EQ(editor.drawAttribute, c.attribute);
  EXPECT_EQ(swatchAttribute(20), c.attribute);
  // The readout follows on the next pass: the one that found the script used up.
  EXPECT_EQ(attributeReadout(), c.readout);
}

INSTANTIATE_TEST_SUITE_P(
    Wraps, AttributeKeys,
    ::testing::Values(AttributeCase{"CtrlRight", {script::key(keys::ctrlRight)}, 3, " 3   "},
                      AttributeCase{"CtrlLeft", {script::key(keys::ctrlLeft)}, 1, " 1   "},
                      AttributeCase{"CtrlLeftFrom0Gives255", repeat(keys::ctrlLeft, 3), 255, " 255 "},
                      AttributeCase{"CtrlRightFrom255Gives0",
                                    concat({repeat(keys::ctrlLeft, 3), repeat(keys::ctrlRight, 1)}), 0, " 0   "},
                      AttributeCase{"CtrlRightTo10", repeat(keys::ctrlRight, 8), 10, " 10  "}),
    [](const ::testing::TestParamInfo<AttributeCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, TheAttributeReadoutFollowsOnTheNextPass) {
  setUpEditScreen();
  host_.setScript({script::key(keys::ctrlRight)});
  runEditPass();  // carries out Ctrl+Right
  EXPECT_EQ(swatchAttribute(20), 3) << "the bar at once";
  EXPECT_EQ(attributeReadout(), " 2   ") << "the readout not yet";
  try {
    runEditPass();
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(attributeReadout(), " 3   ");
}

TEST_F(EditorTest, SpaceAndReturnPlotTheDrawAttribute) {
  setUpAndRun({script::key(keys::ctrlRight), script::key(keys::space), script::key(keys::right),
               script::key(keys::ctrlRight), script::key(keys::enter)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 4);
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 3));
  EXPECT_EQ(pixelAt(195, 1), 3);
  EXPECT_EQ(pixelAt(196, 1), 4);
  EXPECT_EQ(cellReadout(), " 4   ");
}

TEST_F(EditorTest, TabTakesTheAttributeOfTheCellUnderTheCursor) {
  editor.spriteGrid.at(2, 0) = 200;
  setUpAndRun({script::key(keys::right), script::key(keys::right), script::key(keys::tab)});
  EXPECT_EQ(editor.drawAttribute, 200);
  EXPECT_EQ(swatchAttribute(20), 200);
  EXPECT_EQ(swatchAttribute(0), 180);
}

TEST_F(EditorTest, KeysOutsideTheTableChangeNothing) {
  setUpAndRun({script::key(keys::right), script::key(keys::down)});
  for (const KeyCode& key : {characterKey('a'), characterKey('5'), characterKey(8), extendedKey(62),
                             extendedKey(66), keys::insert, keys::del, keys::ctrlEnd, extendedKey(0)}) {
    runLoop({script::key(key)});
    EXPECT_EQ(editor.cursorX, 1);
    EXPECT_EQ(editor.cursorY, 1);
    EXPECT_EQ(editor.drawAttribute, 2);
    EXPECT_EQ(sidePanel.helpPage, 1);
    EXPECT_EQ(editor.altDirection, AltDirection::down);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(editor.spriteGrid.cells[static_cast<std::size_t>(i)], 0);
  }
  EXPECT_TRUE(host_.tones.empty());
}

// ALT-drawing: `before` runs with ALT released, then ALT goes down for `withAlt`;
// the state is checked while ALT is held and again after it is released.
struct AltCase {
  const char* name;
  std::vector<ScriptStep> before;
  std::vector<ScriptStep> withAlt;
  std::vector<std::array<int, 3>> cells;  // x, y, attribute; every other cell 0
  int x, y;
  int attributeHeld;
  int attributeReleased;
};

void PrintTo(const AltCase& c, std::ostream* os) { *os << c.name; }

class AltDraw : public EditorTest, public ::testing::WithParamInterface<AltCase> {};

TEST_P(AltDraw, StepsTheAttributeAndRestoresItOnRelease) {
  const AltCase& c = GetParam();
  std::vector<ScriptStep> steps = c.before;
  // The user lets go of the other keys before ALT goes down: one poll finds ALT
  // released with the attribute that `before` left.
  if (!steps.empty()) steps.push_back(script::idle());
  steps.push_back(script::shift(shiftBits::alt, 1));
  steps.insert(steps.end(), c.withAlt.begin(), c.withAlt.end());
  setUpAndRun(steps);

  std::array<int, 1024> expected{};
  for (const auto& cell : c.cells) expected[static_cast<std::size_t>(cell[1] * 32 + cell[0])] = cell[2];
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int want = expected[static_cast<std::size_t>(y * 32 + x)];
      EXPECT_EQ(editor.spriteGrid.at(x, y), want) << "cell " << x << "," << y;
      EXPECT_EQ(pixelAt(195 + x, 1 + y), want) << "preview " << x << "," << y;
    }
  }
  EXPECT_EQ(editor.cursorX, c.x);
  EXPECT_EQ(editor.cursorY, c.y);
  EXPECT_EQ(editor.drawAttribute, c.attributeHeld);
  EXPECT_EQ(swatchAttribute(20), c.attributeHeld);

  runLoop({script::shift(0, 1)});
  EXPECT_EQ(editor.drawAttribute, c.attributeReleased);
  EXPECT_EQ(swatchAttribute(20), c.attributeReleased) << "the bar follows at once";
  EXPECT_FALSE(editor.altDrew);
  // Released again with nothing drawn: the attribute stays.
  runLoop({script::key(keys::ctrlRight), script::shift(0, 1)});
  EXPECT_EQ(editor.drawAttribute, (c.attributeReleased + 1) % 256);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AltDraw,
    ::testing::Values(
        AltCase{"ThreeRightFrom10Down", repeat(keys::ctrlRight, 8), repeat(keys::altRight, 3),
                {{0, 0, 10}, {1, 0, 9}, {2, 0, 8}}, 3, 0, 7, 10},
        AltCase{"HeldAtTheFirstPollRestores0", {}, {script::key(keys::altRight)}, {{0, 0, 2}}, 1, 0, 1, 0},
        AltCase{"RightAtColumn31DoesNothing", {script::key(keys::end)}, {script::key(keys::altRight)}, {}, 31, 0, 2, 2},
        AltCase{"LeftAtColumn0DoesNothing", {}, {script::key(keys::altLeft)}, {}, 0, 0, 2, 2},
        AltCase{"UpAtRow0DoesNothing", {}, {script::key(keys::altUp)}, {}, 0, 0, 2, 2},
        AltCase{"DownAtRow31DoesNothing", {script::key(keys::pageDown)}, {script::key(keys::altDown)}, {}, 0, 31, 2, 2},
        AltCase{"UpAndLeftFromTheFarCorner", {script::key(keys::end), script::key(keys::pageDown)},
                {script::key(keys::altUp), script::key(keys::altLeft)}, {{31, 31, 2}, {31, 30, 1}}, 30, 30, 0, 2},
        AltCase{"DownFrom0Gives255", repeat(keys::ctrlLeft, 2), {script::key(keys::altDown)}, {}, 0, 1, 255, 0},
        AltCase{"UpFrom255Gives0", concat({repeat(keys::ctrlLeft, 3), {script::key(keys::f7)}}),
                {script::key(keys::altRight), script::key(keys::altRight)}, {{0, 0, 255}, {1, 0, 0}}, 2, 0, 1, 255}),
    [](const ::testing::TestParamInfo<AltCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, ReleasingAltShowsTheRestoredAttributeOnTheNextPass) {
  setUpAndRun(concat({repeat(keys::ctrlRight, 8), {script::idle(), script::shift(shiftBits::alt, 1)},
                      repeat(keys::altRight, 3)}));
  EXPECT_EQ(attributeReadout(), " 7   ");
  runLoop({script::shift(0, 1)});
  EXPECT_EQ(swatchAttribute(20), 10);
  EXPECT_EQ(attributeReadout(), " 7   ") << "the readout waits for the next pass";
  runLoop({script::key(characterKey('x'))});
  EXPECT_EQ(attributeReadout(), " 10  ");
}

TEST_F(EditorTest, BothShiftKeysHeldPlot) {
  editor.spriteGrid.at(0, 0) = 9;
  setUpAndRun({script::key(keys::ctrlRight), script::shift(shiftBits::leftShift | shiftBits::rightShift, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
}

TEST_F(EditorTest, RightShiftHeldErases) {
  editor.spriteGrid.at(0, 0) = 9;
  setUpAndRun({script::shift(shiftBits::rightShift, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  EXPECT_TRUE(boxIs(1, 1, 5, 5, 0));
  EXPECT_EQ(pixelAt(195, 1), 0);
}

TEST_F(EditorTest, LeftShiftHeldKeepsPlottingWithNoKey) {
  // The attribute changes while left shift stays held: the cell takes the new one
  // on the next pass although no plotting key was pressed.
  setUpAndRun({script::shift(shiftBits::leftShift, 1), script::key(keys::ctrlRight),
               script::shift(shiftBits::leftShift, 3)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 3);
  EXPECT_EQ(pixelAt(195, 1), 3);
  EXPECT_EQ(cellReadout(), " 3   ");
  EXPECT_EQ(attributeReadout(), " 3   ");
}

TEST_F(EditorTest, ShiftWithTheArrowsDrawsAndErasesLines) {
  setUpAndRun({script::shift(shiftBits::leftShift, 1), script::key(keys::right),
               script::shift(shiftBits::leftShift, 1), script::key(keys::right),
               script::shift(0, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(2, 0), 0) << "the cell moved onto is written only on the next pass";
  EXPECT_EQ(editor.cursorX, 2);

  runLoop({script::key(keys::home), script::shift(shiftBits::rightShift, 1), script::key(keys::right),
           script::shift(0, 1)});
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 2);
}

// Every cell drawCell draws, with the host's timed waits (the paced ones) before it.
struct DrawnCell {
  int x, y, timedWaitsBefore;
};
std::vector<DrawnCell> pacedCells;
const HeadlessHost* observedHost = nullptr;
void recordCellAndWaits(int x, int y) { pacedCells.push_back({x, y, observedHost->timedEventWaits}); }

TEST_F(EditorTest, WithLeftShiftHeldTheCellMovedOntoIsPlottedWithNoWaitAfterTheKey) {
  // Left Shift stays held while Right goes down three times, each coming while the
  // loop waits out a refresh. The pass after each key plots the cell the cursor moved
  // onto at once: between the marker's removal from the cell left (right after the
  // key is taken) and the plot of the new one, the host waits no refresh.
  pacedCells.clear();
  observedHost = &host_;
  setUpEditScreen();
  setDrawCellObserver(recordCellAndWaits);
  runLoop(concat({{script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)},
                  {script::key(keys::right), script::shift(shiftBits::leftShift, 3)}}));
  setDrawCellObserver(nullptr);
  for (int x = 0; x <= 3; ++x) EXPECT_EQ(editor.spriteGrid.at(x, 0), 2) << "cell " << x;
  EXPECT_EQ(editor.cursorX, 3);
  for (int x = 1; x <= 3; ++x) {
    const auto onto = std::find_if(pacedCells.begin(), pacedCells.end(),
                                   [x](const DrawnCell& c) { return c.x == x && c.y == 0; });
    ASSERT_NE(onto, pacedCells.end()) << "cell " << x << " never drawn";
    ASSERT_NE(onto, pacedCells.begin());
    const DrawnCell& left = *std::prev(onto);
    EXPECT_EQ(left.x, x - 1) << "the marker leaves the cell before the cursor moves";
    EXPECT_EQ(onto->timedWaitsBefore, left.timedWaitsBefore) << "a refresh waited before plotting cell " << x;
  }
  EXPECT_GE(host_.timedEventWaits, 6) << "passes that follow no key stay paced";
  EXPECT_EQ(host_.eventWaits, 0);
}

struct FillCase {
  const char* name;
  KeyCode key;
  int value;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillKeys : public EditorTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillKeys, WriteEveryCellColumnAfterColumnAndHomeTheCursor) {
  const FillCase& c = GetParam();
  editor.spriteGrid.at(4, 9) = 77;
  setUpEditScreen();
  setDrawCellObserver(recordCell);
  runLoop({script::key(keys::ctrlRight), script::key(keys::ctrlRight), script::key(keys::ctrlRight),
           script::key(keys::right), script::key(keys::down), script::key(c.key)});
  setDrawCellObserver(nullptr);
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.cursorY, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(editor.spriteGrid.at(x, y), c.value) << "cell " << x << "," << y;
      ASSERT_EQ(pixelAt(195 + x, 1 + y), c.value) << "preview " << x << "," << y;
      ASSERT_TRUE(boxIs(6 * x + 1, 6 * y + 1, 6 * x + 5, 6 * y + 5, c.value) || (x == 0 && y == 0))
          << "cell " << x << "," << y;
    }
  }
  // The last 1024 cells drawn are the fill's, in column order.
  ASSERT_GE(drawnCells.size(), 1024u);
  const std::size_t first = drawnCells.size() - 1024;
  for (int i = 0; i < 1024; ++i) {
    ASSERT_EQ(drawnCells[first + static_cast<std::size_t>(i)], std::make_pair(i / 32, i % 32)) << "call " << i;
  }
  EXPECT_EQ(positionReadout(), "X=1  Y=1 ");
}

INSTANTIATE_TEST_SUITE_P(Keys, FillKeys,
                         ::testing::Values(FillCase{"F5Clears", keys::f5, 0},
                                           FillCase{"F6FillsWithTheDrawAttribute", keys::f6, 5}),
                         [](const ::testing::TestParamInfo<FillCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, F7TogglesTheDirectionWithTwoTones) {
  setUpAndRun({script::key(keys::f7)});
  EXPECT_EQ(editor.altDirection, AltDirection::up);
  ASSERT_EQ(host_.tones.size(), 2u);
  EXPECT_EQ(host_.tones[0].frequency, 1500);
  EXPECT_NEAR(host_.tones[0].seconds, 0.5 / 18.2, 0.0005);
  EXPECT_EQ(host_.tones[1].frequency, 1000);
  EXPECT_NEAR(host_.tones[1].seconds, 0.5 / 18.2, 0.0005);
  // Pointing right the stem starts at x 302 and the tip is (311, 186); pointing
  // left the stem ends at x 311 and the tip is (302, 186).
  EXPECT_EQ(pixelAt(311, 186), 0) << "pointing right";
  EXPECT_EQ(pixelAt(311, 184), 8);
  EXPECT_EQ(pixelAt(302, 184), 0);

  runLoop({script::key(keys::f7)});
  EXPECT_EQ(editor.altDirection, AltDirection::down);
  EXPECT_EQ(host_.tones.size(), 4u);
  EXPECT_EQ(pixelAt(302, 186), 0) << "pointing left again";
  EXPECT_EQ(pixelAt(302, 184), 8);
  EXPECT_EQ(pixelAt(311, 184), 0);
}

TEST_F(EditorTest, F1ShowsTheNextHelpPage) {
  setUpEditScreen();
  const char* lastRows[] = {"2of4 F1=More..", "3of4 F1=More..", "4of4 F1=More..", "1of4 F1=More..",
                            "2of4 F1=More.."};
  for (const char* lastRow : lastRows) {
    runLoop({script::key(keys::f1)});
    EXPECT_EQ(panelRow(16), lastRow);
  }
  EXPECT_EQ(panelRow(1), " Hold CTRL    ");
}

struct CancelCase {
  const char* name;
  std::vector<ScriptStep> answer;
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class QuitCancelled : public EditorTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(QuitCancelled, GoesBackToEditingOnHelpPageOne) {
  std::vector<ScriptStep> steps = {script::key(keys::f1), script::key(keys::escape)};
  steps.insert(steps.end(), GetParam().answer.begin(), GetParam().answer.end());
  setUpAndRun(steps);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(sidePanel.helpPage, 1);
  // The answer is used up: it does not act as an editing key.
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 0);
  runLoop({script::key(keys::f1)});
  EXPECT_EQ(panelRow(16), "2of4 F1=More..");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitCancelled,
    ::testing::Values(CancelCase{"ShiftAlone", {script::keyDown(), script::idle()}},
                      CancelCase{"RightArrow", {script::key(keys::right)}},
                      CancelCase{"Space", {script::key(keys::space)}},
                      CancelCase{"EscAgain", {script::key(keys::escape)}}),
    [](const ::testing::TestParamInfo<CancelCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, EscThenReturnShowsTheExitTextAndEnds) {
  EXPECT_EQ(setUpAndRunToEnd({script::key(keys::escape), script::key(keys::enter)}), 0);
  EXPECT_EQ(screenMode(), ScreenMode::text);
  const auto& text = textScreen();
  EXPECT_EQ(std::string(text.begin(), text.begin() + 56),
            "VARNOKE version 1.00       Date last modified: 16FEB1991");
  EXPECT_EQ(std::string(text.begin() + 80, text.begin() + 100), std::string(20, '~'));
}

// The close button asks the quit question in the edit loop, as Esc does.
TEST_F(EditorTest, TheCloseButtonAsksTheQuitQuestion) {
  setUpAndRun({script::key(keys::space), script::closeRequest()});
  EXPECT_EQ(panelRow(1), "    quit      ");
  EXPECT_EQ(panelRow(3), " Press RETURN ");
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 2) << "the sprite is kept";

  EXPECT_EQ(setUpAndRunToEnd({script::closeRequest(), script::key(keys::enter)}), 0);
  EXPECT_EQ(screenMode(), ScreenMode::text);
}

// Anywhere else the close button does nothing: the dialog or the panel stays until
// its own key, and back in the edit loop no question comes that the user did not
// ask for.
struct IgnoredCloseCase {
  const char* name;
  std::vector<ScriptStep> steps;
};

void PrintTo(const IgnoredCloseCase& c, std::ostream* os) { *os << c.name; }

class CloseButtonIgnored : public EditorTest, public ::testing::WithParamInterface<IgnoredCloseCase> {};

TEST_P(CloseButtonIgnored, OutsideTheEditLoop) {
  setUpAndRun(GetParam().steps);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(sidePanel.helpPage, 1);
}

// Each wait is ended by Esc, its own key (it cancels), then the edit loop idles.
INSTANTIATE_TEST_SUITE_P(
    Waits, CloseButtonIgnored,
    ::testing::Values(IgnoredCloseCase{"SaveDialog", {script::key(keys::f2), script::closeRequest(),
                                                      script::key(keys::escape), script::idle(), script::idle()}},
                      IgnoredCloseCase{"QuitPanel", {script::key(keys::escape), script::closeRequest(),
                                                     script::key(keys::escape), script::idle(), script::idle()}}),
    [](const ::testing::TestParamInfo<IgnoredCloseCase>& c) { return std::string(c.param.name); });

TEST_F(EditorTest, F2OpensTheSaveDialogOnSavePanelOne) {
  setUpAndRun({script::key(keys::f1), script::key(keys::f2)});
  // The script ends inside the dialog, which waits for a key.
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(panelRow(1), "    save      ");
  EXPECT_EQ(panelRow(8), " press return ");
}

TEST_F(EditorTest, AfterTheSaveDialogHelpPageOneIsShown) {
  setUpAndRun({script::key(keys::f1), script::key(keys::right), script::key(keys::f2),
               script::key(keys::escape)});
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(panelRow(0), "  Varnoke v1  ");
  EXPECT_EQ(panelRow(16), "1of4 F1=More..");
  EXPECT_EQ(editor.cursorX, 1) << "the dialog leaves the cursor";
  EXPECT_EQ(editor.drawAttribute, 2);
  EXPECT_EQ(pixelAt(0, 0), 8) << "the outline is erased";
  EXPECT_EQ(pixelAt(192, 192), 8);
}

TEST_F(EditorTest, F3OpensTheLoadDialogOnTheLoadPanel) {
  setUpAndRun({script::key(keys::f1), script::key(keys::f3)});
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(panelRow(1), "  load .SPR   ");
  EXPECT_EQ(panelRow(4), "Enter filename");
}

// --- The wait hook ---------------------------------------------------------------

// What the wait hook saw at each call: the cursor's column, and whether the save
// dialog's outline stood on the grid (its top-right corner, (192, 0), is 15 then).
struct HookCall {
  int cursorX;
  bool inSaveDialog;
};
std::vector<HookCall> hookCalls;
bool noteHookCall() {
  hookCalls.push_back({editor.cursorX, pixelAt(192, 0) == 15});
  return false;
}

// Changes cell (0, 0) to 77 on its first call, as a page restoring a drawing does.
bool changeCornerOnce() {
  if (!hookCalls.empty()) return false;
  hookCalls.push_back({editor.cursorX, false});
  editor.spriteGrid.at(0, 0) = 77;
  drawCell(0, 0);
  return true;
}

class WaitHookTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    hookCalls.clear();
  }
  void TearDown() override {
    setEditLoopWaitHook(nullptr);
    EditorTest::TearDown();
  }
};

// The hook runs before every key the edit loop waits for, seeing the grid as each
// key left it, and never while a dialog waits for its keys.
TEST_F(WaitHookTest, RunsWheneverTheEditLoopWaitsAndOnlyThen) {
  setEditLoopWaitHook(noteHookCall);
  setUpAndRun({script::key(keys::right), script::key(keys::f2), script::key(keys::left),
               script::key(keys::down), script::key(keys::escape), script::key(keys::right)});
  std::vector<int> columns;
  for (const HookCall& call : hookCalls) {
    EXPECT_FALSE(call.inSaveDialog);
    if (columns.empty() || columns.back() != call.cursorX) columns.push_back(call.cursorX);
  }
  EXPECT_EQ(columns, (std::vector<int>{0, 1, 2}));
}

// A hook that changes the grid ends the pass without a key: the next pass shows the
// cursor marker over the new cell and the readout of its attribute.
TEST_F(WaitHookTest, AChangedGridGetsAFreshPass) {
  setEditLoopWaitHook(changeCornerOnce);
  setUpAndRun({});
  EXPECT_EQ(hookCalls.size(), 1u);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 77);
  EXPECT_EQ(cellReadout(), " 77  ");
  EXPECT_EQ(pixelAt(3, 3), 8) << "the marker is drawn over the changed cell";
  EXPECT_EQ(pixelAt(1, 1), 77);
  EXPECT_EQ(editor.cursorX, 0);
}

}  // namespace
