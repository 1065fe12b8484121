// Pixel-exact checks of the display services on the headless host.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

// --- The reference data files ---------------------------------------------------

std::filesystem::path referenceDataFile(const char* name) { return std::filesystem::path(VARNOKE_TEST_DATA) / name; }

// Lines of "index v1 .. vN" (decimal or hex values), comments and blank lines skipped.
std::map<int, std::vector<int>> readDataTable(const std::filesystem::path& path, int base) {
  // An index that appears twice keeps its last line, so the callers' check for 256 entries also
  // catches a repeated index that takes the place of another.
  std::map<int, std::vector<int>> table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = 0;
    fields >> index;
    std::vector<int> values;
    // Values are read as words and converted with the given base, because a plain integer read
    // from the stream would take a hex value such as 7e as decimal and stop at the letter.
    std::string value;
    while (fields >> value) values.push_back(std::stoi(value, nullptr, base));
    table[index] = values;
  }
  return table;
}

// --- Picture helpers --------------------------------------------------------------

int countPixels(std::uint8_t attribute, int left = 0, int top = 0, int right = screenWidth - 1,
                int bottom = screenHeight - 1) {
  // Both bounds are inclusive, so the default arguments cover all 320 x 200 = 64000 pixels and a
  // one-pixel row or column is given by equal bounds.
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) count += pixelAt(x, y) == attribute;
  return count;
}

// The columns left to right of one pixel row, both ends included; a shape may have several spans
// on a row or none.
struct RowSpan {
  int y, left, right;
};

// Every pixel inside the spans holds `inside`, every other pixel `outside`.
void expectShape(const std::vector<RowSpan>& shape, std::uint8_t inside, std::uint8_t outside) {
  int wrong = 0;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      bool in = false;
      // Spans are joined with "or", so overlapping spans are allowed, and an empty list means that
      // the whole screen must hold the outside attribute.
      for (const RowSpan& s : shape) in = in || (s.y == y && x >= s.left && x <= s.right);
      const std::uint8_t want = in ? inside : outside;
      // The count goes up only at a pixel that differs, and only the first five are described: a
      // wholly wrong screen would otherwise give 64000 messages. The total follows after the loop.
      if (pixelAt(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{pixelAt(x, y)} << ", expected "
                      << int{want};
    }
  }
  if (wrong > 0) ADD_FAILURE() << wrong << " pixels differ; the screen is in " << writeFailedScreen();
}

// The cell at text row `row`, column `column` shows `code` in `ink` on attribute 0.
void expectCell(int row, int column, unsigned char code, std::uint8_t ink,
                const std::array<std::uint8_t, 8>& glyph) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph byte is the leftmost pixel: x 0 tests 0x80 and x 7 tests 0x01.
      const bool set = glyph[y] & (0x80 >> x);
      // Rows and columns of text count from 1 and pixels from 0, so row 2, column 3 starts at
      // pixel (16, 8).
      const int px = 8 * (column - 1) + x, py = 8 * (row - 1) + y;
      // The assertion leaves only this function at the first wrong pixel, so a cell gives one
      // message while the caller goes on to its next cell.
      ASSERT_EQ(pixelAt(px, py), set ? ink : 0)
          << "character " << int{code} << " at row " << row << " column " << column << ", pixel (" << x << ", "
          << y << ") of the cell";
    }
  }
}

std::array<std::uint8_t, 8> tableGlyph(unsigned char code) {
  std::array<std::uint8_t, 8> glyph{};
  // The font holds eight bytes for each code, top row first: 'A', code 65, starts at byte 520.
  for (int i = 0; i < 8; ++i) glyph[i] = font8x8()[code * 8 + i];
  return glyph;
}

void expectCellShows(int row, int column, char c, std::uint8_t ink) {
  // The cast to unsigned char comes first because char may be signed: a code above 127 would
  // otherwise turn into a negative index into the font.
  expectCell(row, column, static_cast<unsigned char>(c), ink, tableGlyph(static_cast<unsigned char>(c)));
}

// Every pixel of the cell holds `attribute`.
bool cellIsSolid(int row, int column, std::uint8_t attribute) {
  // A cell is 8 x 8 pixels, so 64 matches mean that no pixel holds anything else.
  return countPixels(attribute, 8 * (column - 1), 8 * (row - 1), 8 * column - 1, 8 * row - 1) == 64;
}

// A text of `length` distinct printable characters.
std::string sampleText(std::size_t length) {
  std::string text;
  // The letters run from A to Z and start over, so the character at index 40, the first on a
  // second row of 40, is 'O' and differs from the 'A' that began the first row.
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// The tests run against the headless host on a graphics screen that has just been set. Raised
// codes collect in raisedCodes, and errorReplies decides whether a failed operation is tried
// again, so a test that loops over cases clears the codes itself.
class Display : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setErrorHandler(recordAndReply);
    setGraphicsMode();
  }

  // The background the tests draw on, so that untouched cells are told from erased ones.
  void paintBackground(int attribute = 8) { fillBox(0, 0, screenWidth - 1, screenHeight - 1, attribute); }
};

// --- Modes -----------------------------------------------------------------------

TEST_F(Display, GraphicsModeStartsBlackWithDefaultsAndRestoresThemWhenSetAgain) {
  // Picture, palette, foreground and text cursor are all moved off their defaults first, so each
  // check below shows a value that was restored and not one that never changed.
  paintBackground(9);
  setPaletteEntry(0, 63);
  setForeground(3);
  moveTextCursor(10, 10);
  setGraphicsMode();
  EXPECT_EQ(screenMode(), ScreenMode::graphics);
  EXPECT_TRUE(host_.graphicsOpen);
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
  EXPECT_EQ(display::palette(), defaultPalette());
  EXPECT_EQ(foreground(), 15);
  EXPECT_EQ(textCursor().row, 1);
  EXPECT_EQ(textCursor().column, 1);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, GraphicsModeWithoutDisplayRaises5AndChangesNothing) {
  paintBackground(9);
  setPaletteEntry(1, 63);
  setForeground(3);
  moveTextCursor(10, 10);
  // The palette is copied before the switch, since the one held by the display is what a failing
  // switch might alter.
  const Palette before = display::palette();
  host_.setDisplayAvailable(false);
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(countPixels(9), screenWidth * screenHeight);
  EXPECT_EQ(display::palette(), before);
  EXPECT_EQ(foreground(), 3);
  EXPECT_EQ(textCursor().row, 10);

  // The host still has no display here. After the reset no mode has been set, so the failing
  // switch must leave the mode at none and not at graphics.
  resetDisplay();
  setGraphicsMode();
  EXPECT_EQ(screenMode(), ScreenMode::none) << "a first switch that fails leaves the screen as it was";
}

TEST_F(Display, GraphicsModeRetryOpensTheScreenOnceTheDisplayIsThere) {
  resetDisplay();
  host_.setDisplayAvailable(false);
  errorReplies.retries = 1;
  // The hook runs between the raised error and the second try. The display appears there, so one
  // recorded 5 is followed by a complete mode switch.
  errorReplies.beforeRetry = [this] { host_.setDisplayAvailable(true); };
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(screenMode(), ScreenMode::graphics);
  EXPECT_EQ(foreground(), 15);
}

TEST_F(Display, TextModeClosesTheWindowAndClearsTheTerminal) {
  setForeground(3);
  moveTextCursor(5, 5);
  // The count is taken beforehand, so the check is for exactly one more clear, whatever the
  // fixture caused earlier.
  const int clears = host_.terminalClears;
  setTextMode();
  EXPECT_EQ(screenMode(), ScreenMode::text);
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_EQ(host_.terminalClears, clears + 1);
  // The text screen starts with foreground 7, where the graphics screen starts with 15.
  EXPECT_EQ(foreground(), 7);
  EXPECT_EQ(textCursor().row, 1);
  EXPECT_EQ(textCursor().column, 1);
  for (const char c : textScreen()) ASSERT_EQ(c, ' ');
}

TEST_F(Display, ClearScreenBlanksThePictureAndHomesBothCursorsButKeepsColours) {
  paintBackground(9);
  setPaletteEntry(9, 63);
  setForeground(4);
  moveTextCursor(12, 7);
  clearScreen();
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
  EXPECT_EQ(textCursor().row, 1);
  EXPECT_EQ(textCursor().column, 1);
  // The graphics cursor's home is the middle of the 320 x 200 screen, while the text cursor's is
  // the top left cell.
  EXPECT_EQ(graphicsCursor().x, 160);
  EXPECT_EQ(graphicsCursor().y, 100);
  EXPECT_EQ(foreground(), 4);
  // 63 is full red with no green or blue. Clearing leaves the entry changed, where setting the
  // graphics mode again would bring the default back.
  EXPECT_EQ(display::palette()[9], (PaletteEntry{63, 0, 0}));
}

TEST_F(Display, EveryDrawingOperationRaises5OnTheTextScreenAndDrawsNothing) {
  // The buffer has ample room for the 2 x 2 block and its header, so the 5 that captureBlock
  // raises comes from the screen mode and not from the size.
  std::uint8_t buffer[64] = {};
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"drawLine", [] { drawLine(0, 0, 10, 0); }},
      {"drawLine with attribute", [] { drawLine(0, 0, 10, 0, 3); }},
      {"drawBox", [] { drawBox(0, 0, 10, 10); }},
      {"drawBox with attribute", [] { drawBox(0, 0, 10, 10, 3); }},
      {"fillBox", [] { fillBox(0, 0, 10, 10); }},
      {"fillBox with attribute", [] { fillBox(0, 0, 10, 10, 3); }},
      {"setPixel", [] { setPixel(1, 1); }},
      {"setPixel with attribute", [] { setPixel(1, 1, 3); }},
      {"drawMacro", [] { drawMacro("R4"); }},
      {"floodFill", [] { floodFill(0, 0); }},
      {"captureBlock", [&buffer] { captureBlock(0, 0, 1, 1, buffer); }},
  };
  setTextMode();
  const std::uint64_t changes = displayChangeCount();
  for (const auto& [name, operation] : operations) {
    raisedCodes.clear();
    operation();
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << name;
  }
  // The change count must stand still as well: a drawing that altered the picture and put it back
  // would pass the pixel check alone.
  EXPECT_EQ(displayChangeCount(), changes);
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(Display, ADrawingOperationRetriedOnceTheGraphicsScreenIsShownDraws) {
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"drawLine", [] { drawLine(1, 1, 5, 1, 6); }},
      {"drawBox", [] { drawBox(1, 1, 5, 5, 6); }},
      {"fillBox", [] { fillBox(1, 1, 5, 5, 6); }},
      {"setPixel", [] { setPixel(1, 1, 6); }},
      {"drawMacro", [] { drawMacro("R4"); }},
  };
  for (const auto& [name, operation] : operations) {
    setTextMode();
    raisedCodes.clear();
    errorReplies.retries = 1;
    // The macro draws from the graphics cursor in the foreground, so both must be set before the
    // retry. Setting pixel (1, 1) to 0 puts the cursor there and leaves the picture black, and the
    // 6 found later can come only from the retried operation.
    errorReplies.beforeRetry = [] {
      setGraphicsMode();
      setForeground(6);
      setPixel(1, 1, 0);
    };
    operation();
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << name;
    EXPECT_EQ(pixelAt(1, 1), 6) << name;
  }
}

// --- Palette and foreground ----------------------------------------------------------

TEST_F(Display, DefaultPaletteHoldsTheColoursTheEditScreenLeansOn) {
  // Levels run from 0 to 63 for each of red, green and blue, so 21 and 42 are one and two thirds
  // of full brightness.
  const Palette& p = defaultPalette();
  EXPECT_EQ(p[0], (PaletteEntry{0, 0, 0}));
  EXPECT_EQ(p[7], (PaletteEntry{42, 42, 42}));
  EXPECT_EQ(p[8], (PaletteEntry{21, 21, 21}));
  EXPECT_EQ(p[15], (PaletteEntry{63, 63, 63}));
  EXPECT_EQ(p[16], (PaletteEntry{0, 0, 0})) << "the grey ramp starts at black";
  EXPECT_EQ(p[31], (PaletteEntry{63, 63, 63})) << "and ends at white";
  for (int i = 248; i < 256; ++i) EXPECT_EQ(p[i], (PaletteEntry{0, 0, 0})) << "entry " << i;
}

TEST_F(Display, DefaultPaletteMatchesTheDataFileEntryForEntry) {
  const auto path = referenceDataFile("vga-default-palette.txt");
  // A file that is absent would read as an empty table; stopping here names the path instead of
  // reporting a wrong count.
  ASSERT_TRUE(std::filesystem::exists(path)) << "no palette data file at " << path;
  const auto table = readDataTable(path, 10);
  ASSERT_EQ(table.size(), 256u);
  for (const auto& [index, levels] : table) {
    ASSERT_EQ(levels.size(), 3u) << "entry " << index;
    const PaletteEntry want{static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                            static_cast<std::uint8_t>(levels[2])};
    EXPECT_EQ(defaultPalette()[index], want) << "entry " << index;
  }
}

TEST_F(Display, SetPaletteEntryDecodesTheColourOrRaises5) {
  // A colour is red + 256 x green + 65536 x blue with each level from 0 to 63. For levels 1, 2 and
  // 3 that is 1 + 512 + 196608 = 197121.
  struct Case {
    int attribute;
    std::int32_t colour;
    int changedEntry;  // -1: nothing changes
    PaletteEntry levels;
    bool raises;
  };
  const Case cases[] = {
      {4, 64, -1, {}, true},                              // red level above 63
      {4, 64 * 256, -1, {}, true},                        // green level above 63
      {4, 64 * 65536, -1, {}, true},                      // blue level above 63
      {4, 1 << 22, -1, {}, true},                         // bits 22..31
      {4, -2, -1, {}, true},                              // any other negative value
      {4, -1, -1, {}, false},                             // leaves the entry
      {260, 63, 4, {63, 0, 0}, false},                    // attribute modulo 256: full red in entry 4
      {-1, 63 * 256, 255, {0, 63, 0}, false},             // full green in entry 255
      {200, 1 + 256 * 2 + 65536 * 3, 200, {1, 2, 3}, false},  // channels in their own fields
      {7, 0x3f3f3f, 7, {63, 63, 63}, false},
  };
  for (const Case& c : cases) {
    // Setting the mode again brings the default palette back, so each case is compared with the
    // defaults plus its own single change.
    setGraphicsMode();
    raisedCodes.clear();
    setPaletteEntry(c.attribute, c.colour);
    Palette want = defaultPalette();
    // Cases that raise and the colour -1 both expect the untouched defaults; they differ only in
    // the code recorded.
    if (c.changedEntry >= 0) want[c.changedEntry] = c.levels;
    EXPECT_EQ(display::palette(), want) << "attribute " << c.attribute << " colour " << c.colour;
    EXPECT_EQ(raisedCodes, c.raises ? std::vector<int>{5} : std::vector<int>{})
        << "attribute " << c.attribute << " colour " << c.colour;
  }
}

TEST_F(Display, SetForegroundTakesOnly0To255) {
  // Unlike the attributes of palette entries and drawing calls, a foreground out of range is
  // refused and not taken modulo 256: 256 does not become 0.
  for (const int bad : {256, -1, 32767, -32768}) {
    raisedCodes.clear();
    setForeground(bad);
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << bad;
    EXPECT_EQ(foreground(), 15) << bad;
  }
  raisedCodes.clear();
  // 0 and 255 are the two ends of the range and must both be accepted.
  setForeground(0);
  EXPECT_EQ(foreground(), 0);
  setForeground(255);
  EXPECT_EQ(foreground(), 255);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST(ColourLevels, SixBitLevelsScaleTo255Rounded) {
  // The levels of the default palette's greys: 0, 21, 42, 63.
  EXPECT_EQ(eightBitLevel(0), 0);
  // The exact scale is 255 / 63, a little over 4: 21 gives 85 and 42 gives 170 with nothing to
  // round.
  EXPECT_EQ(eightBitLevel(21), 85);
  EXPECT_EQ(eightBitLevel(42), 170);
  EXPECT_EQ(eightBitLevel(63), 255);
  // Where rounding shows: 1 is 4.05, 31 is 125.48 (down), 32 is 129.52 (up), 62 is
  // 250.95; a level above 63 counts as 63.
  EXPECT_EQ(eightBitLevel(1), 4);
  EXPECT_EQ(eightBitLevel(31), 125);
  EXPECT_EQ(eightBitLevel(32), 130);
  EXPECT_EQ(eightBitLevel(62), 251);
  EXPECT_EQ(eightBitLevel(64), 255);
  // Every step up is one of 4 or 5 on the 8-bit scale: no level is skipped or
  // shown alike.
  for (int v = 1; v < 64; ++v) {
    // The 63 steps add up to 255 = 4 x 63 + 3, so three of them are 5 and the rest are 4.
    const int step = eightBitLevel(v) - eightBitLevel(v - 1);
    EXPECT_TRUE(step == 4 || step == 5) << "from " << v - 1 << " to " << v << ": " << step;
  }
}

// --- Boxes, lines and pixels -----------------------------------------------------------

TEST_F(Display, FillBoxOfTheWholeScreen) {
  fillBox(0, 0, 319, 199, 8);
  EXPECT_EQ(countPixels(8), screenWidth * screenHeight);
  EXPECT_EQ(foreground(), 15) << "a given attribute does not change the foreground";
  // A box leaves the graphics cursor at its second corner, where a later macro or fill would
  // start.
  EXPECT_EQ(graphicsCursor().x, 319);
  EXPECT_EQ(graphicsCursor().y, 199);
}

TEST_F(Display, FillBoxCoversTheSamePixelsWhateverTheCornerOrder) {
  // The same two columns and two rows in each pairing of opposite corners; the shape must come out
  // alike, 5 pixels wide and 8 high.
  const std::array<std::array<int, 4>, 4> orders = {{
      {10, 20, 14, 27},
      {14, 27, 10, 20},
      {14, 20, 10, 27},
      {10, 27, 14, 20},
  }};
  for (const auto& [x1, y1, x2, y2] : orders) {
    setGraphicsMode();
    fillBox(x1, y1, x2, y2, 5);
    std::vector<RowSpan> shape;
    for (int y = 20; y <= 27; ++y) shape.push_back({y, 10, 14});
    SCOPED_TRACE(::testing::Message() << "corners " << x1 << "," << y1 << " " << x2 << "," << y2);
    expectShape(shape, 5, 0);
    // The cursor takes the second corner as it was given: for the order 14,27 to 10,20 it ends at
    // the top left of the box.
    EXPECT_EQ(graphicsCursor().x, x2);
    EXPECT_EQ(graphicsCursor().y, y2);
  }
}

TEST_F(Display, FillBoxPastTheScreenDrawsOnlyTheVisiblePart) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<RowSpan> visible;
  };
  // The cases cut the box at the top left, at the bottom right and on both sides at the ends of
  // the 16-bit range. The last two lie wholly outside, one past the left edge and one starting at
  // column 320, the first beyond the right.
  const Case cases[] = {
      {-5, -5, 3, 2, {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}}},
      {317, 198, 400, 250, {{198, 317, 319}, {199, 317, 319}}},
      {-32768, 5, 32767, 5, {{5, 0, 319}}},
      {-10, -10, -1, 300, {}},
      {320, 0, 400, 10, {}},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    fillBox(c.x1, c.y1, c.x2, c.y2, 6);
    SCOPED_TRACE(::testing::Message() << "box " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    expectShape(c.visible, 6, 0);
    // Only the drawing is clipped: the cursor keeps the given corner even where it lies off the
    // screen.
    EXPECT_EQ(graphicsCursor().x, c.x2);
    EXPECT_EQ(graphicsCursor().y, c.y2);
  }
}

TEST_F(Display, DrawBoxDrawsTheFourEdgesWithTheirCornersAndNothingInside) {
  // No attribute is given, so the box takes the foreground, 15 on a new graphics screen.
  drawBox(0, 0, 192, 192);
  for (const auto& [x, y] : std::array<std::array<int, 2>, 4>{{{0, 0}, {192, 0}, {0, 192}, {192, 192}}})
    EXPECT_EQ(pixelAt(x, y), 15) << "corner " << x << "," << y;
  EXPECT_EQ(countPixels(15, 0, 0, 192, 0), 193) << "top edge";
  EXPECT_EQ(countPixels(15, 0, 192, 192, 192), 193) << "bottom edge";
  EXPECT_EQ(countPixels(15, 0, 0, 0, 192), 193) << "left edge";
  EXPECT_EQ(countPixels(15, 192, 0, 192, 192), 193) << "right edge";
  EXPECT_EQ(countPixels(0, 1, 1, 191, 191), 191 * 191) << "inside";
  // Four edges of 193 pixels share their corners: 4 x 193 - 4 = 768, which is 4 x 192.
  EXPECT_EQ(countPixels(15), 4 * 192) << "nothing else";
  EXPECT_EQ(graphicsCursor().x, 192);
  EXPECT_EQ(graphicsCursor().y, 192);
}

TEST_F(Display, DrawLineIncludesBothEndsInEitherDirectionAndIsClipped) {
  struct Case {
    int x1, y1, x2, y2;
    std::vector<std::array<int, 2>> pixels;
  };
  // Each direction is drawn both ways, since the pixels must not depend on which end comes first.
  // The clipped slanted lines must keep the pixels of the whole line: from (-3, -3) the visible
  // part starts at (0, 0).
  const Case cases[] = {
      {3, 5, 7, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
      {7, 5, 3, 5, {{3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}},
      {9, 2, 9, 4, {{9, 2}, {9, 3}, {9, 4}}},
      {9, 4, 9, 2, {{9, 2}, {9, 3}, {9, 4}}},
      {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
      {13, 10, 10, 13, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
      {10, 13, 13, 10, {{13, 10}, {12, 11}, {11, 12}, {10, 13}}},
      {6, 6, 6, 6, {{6, 6}}},
      {-3, -3, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {317, 1, 330, 1, {{317, 1}, {318, 1}, {319, 1}}},
      {2, 197, -20, 219, {{2, 197}, {1, 198}, {0, 199}}},
      {-30000, 50, -20000, 60, {}},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    drawLine(c.x1, c.y1, c.x2, c.y2, 4);
    std::vector<RowSpan> shape;
    // A pixel becomes a span one column wide, so expectShape also finds any pixel drawn beside the
    // line.
    for (const auto& [x, y] : c.pixels) shape.push_back({y, x, x});
    SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    expectShape(shape, 4, 0);
    EXPECT_EQ(graphicsCursor().x, c.x2);
    EXPECT_EQ(graphicsCursor().y, c.y2);
  }
}

TEST_F(Display, SlantedLineStepsOnePixelPerColumnAndStaysOnTheIdealLine) {
  drawLine(20, 30, 60, 41, 4);
  // The line goes 40 columns across and only 11 rows down, so it has one pixel for each of its 41
  // columns, both ends included.
  EXPECT_EQ(countPixels(4), 41);
  for (int x = 20; x <= 60; ++x) {
    int column = 0;
    for (int y = 0; y < screenHeight; ++y) {
      if (pixelAt(x, y) != 4) continue;
      ++column;
      // The slope is 11 / 40. At x 40 the ideal height is 30 + 5.5 = 35.5, halfway between two
      // rows, so the tolerance of 0.5 accepts either.
      const double ideal = 30 + (x - 20) * 11.0 / 40.0;
      EXPECT_LE(std::abs(y - ideal), 0.5) << "x " << x;
    }
    EXPECT_EQ(column, 1) << "x " << x;
  }
  EXPECT_EQ(pixelAt(20, 30), 4);
  EXPECT_EQ(pixelAt(60, 41), 4);
}

TEST_F(Display, GivenAttributesAreTakenModulo256) {
  // By the remainder of 256, 264 draws as 8, -1 as 255, 259 as 3 and 521 as 9; none of them raises
  // an error.
  drawLine(0, 0, 5, 0, 264);
  fillBox(0, 2, 5, 2, -1);
  setPixel(0, 4, 256 + 3);
  drawBox(0, 6, 2, 8, 512 + 9);
  EXPECT_EQ(pixelAt(5, 0), 8);
  EXPECT_EQ(pixelAt(5, 2), 255);
  EXPECT_EQ(pixelAt(0, 4), 3);
  EXPECT_EQ(pixelAt(2, 8), 9);
  EXPECT_EQ(foreground(), 15);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, SetPixelOffTheScreenDrawsNothingButMovesTheGraphicsCursor) {
  setPixel(7, 9);
  EXPECT_EQ(pixelAt(7, 9), 15);
  EXPECT_EQ(graphicsCursor().x, 7);
  EXPECT_EQ(graphicsCursor().y, 9);
  // One point just past each of the four edges, so an off-by-one in any bound would show up.
  for (const auto& [x, y] : std::array<std::array<int, 2>, 4>{{{-1, 5}, {320, 5}, {5, -1}, {5, 200}}}) {
    const std::uint64_t changes = displayChangeCount();
    setPixel(x, y, 3);
    EXPECT_EQ(graphicsCursor().x, x);
    EXPECT_EQ(graphicsCursor().y, y);
    // With no pixel changed the count stays as it was, although the cursor has moved.
    EXPECT_EQ(displayChangeCount(), changes);
  }
  EXPECT_EQ(countPixels(3), 0);
}

// --- Figures and the flood fill ---------------------------------------------------------

struct Arrow {
  const char* name;
  Point start;
  const char* commands;
  // The points the figure passes through, in drawing order; the last is the start again, because
  // the outline must be closed for the fill to stay inside.
  std::vector<Point> corners;
  // floodFill takes its seed relative to the graphics cursor, so this is the way from the start to
  // a point inside. The arrow to the left has its inside on the other side of the start and needs
  // -1.
  Point seedOffset;
  std::vector<RowSpan> solid;  // the filled arrow, row by row
};

// The corners follow from the commands. The first arrow goes from (202, 182) by R4 to (206, 182),
// D5 to (206, 187), R2 to (208, 187), G4 down-left to (204, 191), H4 up-left to (200, 187), R2 to
// (202, 187) and U5 back to the start.
const Arrow arrows[] = {
    {"pointer, down",
     {202, 182},
     "R4D5R2G4H4R2U5",
     {{206, 182}, {206, 187}, {208, 187}, {204, 191}, {200, 187}, {202, 187}, {202, 182}},
     {1, 1},
     {{182, 202, 206},
      {183, 202, 206},
      {184, 202, 206},
      {185, 202, 206},
      {186, 202, 206},
      {187, 200, 208},
      {188, 201, 207},
      {189, 202, 206},
      {190, 203, 205},
      {191, 204, 204}}},
    {"direction, right",
     {302, 184},
     "D4R5D2E4H4D2L5",
     {{302, 188}, {307, 188}, {307, 190}, {311, 186}, {307, 182}, {307, 184}, {302, 184}},
     {1, 1},
     {{182, 307, 307},
      {183, 307, 308},
      {184, 302, 309},
      {185, 302, 310},
      {186, 302, 311},
      {187, 302, 310},
      {188, 302, 309},
      {189, 307, 308},
      {190, 307, 307}}},
    {"direction, left",
     {311, 184},
     "D4L5D2H4E4D2R5",
     {{311, 188}, {306, 188}, {306, 190}, {302, 186}, {306, 182}, {306, 184}, {311, 184}},
     {-1, 1},
     {{182, 306, 306},
      {183, 305, 306},
      {184, 304, 311},
      {185, 303, 311},
      {186, 302, 311},
      {187, 303, 311},
      {188, 304, 311},
      {189, 305, 306},
      {190, 306, 306}}},
};

TEST_F(Display, ArrowsDrawnAsFiguresAndFilledBecomeExactlyTheirSolidShape) {
  for (const Arrow& arrow : arrows) {
    SCOPED_TRACE(arrow.name);
    setGraphicsMode();
    paintBackground(8);
    // The ink is 0 on a background of 8, so every 0 on the screen belongs to the arrow and can be
    // counted without a rectangle.
    setForeground(0);
    // This pixel sets the graphics cursor, from which the macro starts.
    setPixel(arrow.start.x, arrow.start.y);
    drawMacro(arrow.commands);
    for (const Point& corner : arrow.corners)
      EXPECT_EQ(pixelAt(corner.x, corner.y), 0) << "corner " << corner.x << "," << corner.y;
    EXPECT_EQ(graphicsCursor().x, arrow.start.x) << "a closed figure ends at its start";
    EXPECT_EQ(graphicsCursor().y, arrow.start.y);
    // The macro has ended at its own start, so the start plus the offset is the point that
    // floodFill will reach from the cursor.
    const Point seed{arrow.start.x + arrow.seedOffset.x, arrow.start.y + arrow.seedOffset.y};
    EXPECT_EQ(pixelAt(seed.x, seed.y), 8) << "the outline leaves the inside alone";

    floodFill(arrow.seedOffset.x, arrow.seedOffset.y);
    int solidPixels = 0;
    for (const RowSpan& s : arrow.solid) solidPixels += s.right - s.left + 1;
    // The count checks the table itself: the first arrow has five rows of 5 and then 9, 7, 5, 3
    // and 1, which makes 50.
    EXPECT_EQ(solidPixels, 50);
    EXPECT_EQ(countPixels(0), 50) << "the fill stays inside the outline";
    expectShape(arrow.solid, 0, 8);
    EXPECT_EQ(graphicsCursor().x, seed.x);
    EXPECT_EQ(graphicsCursor().y, seed.y);
    EXPECT_TRUE(raisedCodes.empty());
  }
}

TEST_F(Display, DrawMacroMovesInEachDirectionByItsCount) {
  struct Case {
    const char* commands;
    int dx, dy;
  };
  // U, D, L and R go straight; E, F, G and H go up-right, down-right, down-left and up-left. Small
  // letters count as capitals, a letter with no number moves by 1, and blanks are skipped even
  // between digits, so "R1 2" moves by 12.
  const Case cases[] = {
      {"U3", 0, -3}, {"D3", 0, 3},  {"L3", -3, 0}, {"R3", 3, 0},
      {"E3", 3, -3}, {"F3", 3, 3},  {"G3", -3, 3}, {"H3", -3, -3},
      {"u3", 0, -3}, {"f3", 3, 3},  {"R", 1, 0},   {"RRR", 3, 0},
      {"R12", 12, 0}, {" r 2 R1 ", 3, 0}, {"R1 2", 12, 0}, {"R0", 0, 0},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    // Attribute 0 places the cursor without leaving a visible mark, so every 15 counted below was
    // drawn by the macro.
    setPixel(100, 100, 0);
    drawMacro(c.commands);
    SCOPED_TRACE(c.commands);
    EXPECT_TRUE(raisedCodes.empty());
    EXPECT_EQ(graphicsCursor().x, 100 + c.dx);
    EXPECT_EQ(graphicsCursor().y, 100 + c.dy);
    // A straight path: every point from the start to the end is drawn.
    const int steps = std::max(std::abs(c.dx), std::abs(c.dy));
    for (int i = 0; i <= steps; ++i) {
      // R0 has no steps, and the test for zero keeps it from dividing by zero. Otherwise the
      // product is taken before the division, so each point is a whole pixel: E3 at step 2 is
      // (102, 98).
      const int x = 100 + (steps ? c.dx * i / steps : 0), y = 100 + (steps ? c.dy * i / steps : 0);
      EXPECT_EQ(pixelAt(x, y), 15) << "point " << x << "," << y;
    }
    // Both ends count, so a move of 3 draws 4 pixels and R0 still draws the point it stands on.
    EXPECT_EQ(countPixels(15), steps + 1);
  }
}

TEST_F(Display, DrawMacroStopsWith5AtALetterThatIsNoMoveKeepingEarlierMoves) {
  // A semicolon, a comma form and a minus sign are no part of the commands either. The moves are
  // carried out as they are read, so R3 is on the screen before the bad character is met.
  for (const char* commands : {"R3X2R1", "R3M4,4", "R3 -1", "R3;R1"}) {
    setGraphicsMode();
    raisedCodes.clear();
    setPixel(50, 50, 0);
    drawMacro(commands);
    SCOPED_TRACE(commands);
    EXPECT_EQ(raisedCodes, std::vector<int>{5});
    // R3 from (50, 50) covers columns 50 to 53, and the cursor stays at its end.
    EXPECT_EQ(countPixels(15, 50, 50, 53, 50), 4) << "the first move stays drawn";
    EXPECT_EQ(countPixels(15), 4) << "nothing after the bad letter";
    EXPECT_EQ(graphicsCursor().x, 53);
    EXPECT_EQ(graphicsCursor().y, 50);
  }
}

TEST_F(Display, DrawMacroRaises6ForAMoveBeyondTheCoordinateRange) {
  // R7 reaches 32767, the largest coordinate, and is still allowed. R1 would need 32768: it raises
  // 6 and leaves the cursor where R7 put it.
  setPixel(32760, 0);
  drawMacro("R7R1");
  EXPECT_EQ(raisedCodes, std::vector<int>{6});
  EXPECT_EQ(graphicsCursor().x, 32767);
}

TEST_F(Display, FloodFillFromTheBorderAttributeOrOffTheScreenChangesNothing) {
  paintBackground(0);
  drawBox(10, 10, 20, 20, 15);
  // The first seed lies on the box's left edge and the others outside the screen, past the left,
  // the bottom and the right edge.
  for (const Point seed : {Point{10, 15}, Point{-1, 5}, Point{5, 200}, Point{320, 0}}) {
    // This repaints a pixel of the border in its own attribute, so the picture stays the same, and
    // it puts the cursor at (10, 15). Taking 10 and 15 from the seed then gives the offset
    // floodFill needs.
    setPixel(10, 15, 15);
    const std::uint64_t changes = displayChangeCount();
    floodFill(seed.x - 10, seed.y - 15);
    // The border of the 11 x 11 box has 4 x 10 = 40 pixels; the count stays at that if nothing was
    // filled.
    EXPECT_EQ(countPixels(15), 40);
    EXPECT_EQ(displayChangeCount(), changes);
    EXPECT_EQ(graphicsCursor().x, seed.x);
    EXPECT_EQ(graphicsCursor().y, seed.y);
  }
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, FloodFillReachesEveryChannelOfAWindingRegionThroughOtherAttributes) {
  // A box with walls hanging alternately from the top and standing on the bottom: a
  // path that winds down and up nine times, with specks of other attributes in it.
  drawBox(0, 0, 100, 50);
  // An odd wall reaches down to row 40 and leaves a gap below it, and an even wall starts at row
  // 10 and leaves one above. The fill has to go to the far end of each channel to enter the next.
  for (int k = 1; k <= 9; ++k) {
    if (k % 2) drawLine(10 * k, 1, 10 * k, 40);
    else drawLine(10 * k, 10, 10 * k, 49);
  }
  // One speck lies in the last channel and one at the bottom of the first. Only the border
  // attribute stops the fill, so both must be painted over.
  setPixel(95, 45, 3);
  setPixel(5, 49, 200);
  fillBox(150, 100, 160, 110, 7);
  // The fill starts from the cursor, so this puts the seed at (1, 1), inside the first channel.
  setPixel(1, 1, 0);
  floodFill(0, 0);
  // The border is already 15, so a complete fill makes the whole 101 x 51 rectangle one colour.
  EXPECT_EQ(countPixels(15, 0, 0, 100, 50), 101 * 51);
  EXPECT_EQ(countPixels(15), 101 * 51) << "nothing outside the box";
  EXPECT_EQ(countPixels(7), 11 * 11);
}

TEST_F(Display, FloodFillDoesNotPassADiagonalBorder) {
  // The pixels of this line touch only at their corners. A fill that also stepped diagonally would
  // slip between them; one that goes up, down, left and right cannot.
  drawLine(0, 9, 9, 0);
  setPixel(0, 0, 0);
  floodFill(0, 0);
  // The triangle x + y < 9 and its 10-pixel edge.
  EXPECT_EQ(countPixels(15), 45 + 10);
  // (9, 1) lies just beyond the line's end at (9, 0), the first place a leak would show.
  EXPECT_EQ(pixelAt(9, 1), 0);
  EXPECT_EQ(pixelAt(5, 5), 0);
}

TEST_F(Display, FloodFillOfAnEmptyScreenFillsEveryPixel) {
  // No pixel holds the border attribute, so only the screen's edges stop the fill, and it must
  // handle all 64000 pixels in one call.
  setPixel(160, 100, 0);
  floodFill(0, 0);
  EXPECT_EQ(countPixels(15), screenWidth * screenHeight);
}

TEST_F(Display, FloodFillRaises6ForASeedBeyondTheCoordinateRange) {
  // The cursor may stand at 32767, far off the screen, but the seed would be at 32768. The error
  // leaves the cursor in place.
  setPixel(32767, 0);
  floodFill(1, 0);
  EXPECT_EQ(raisedCodes, std::vector<int>{6});
  EXPECT_EQ(graphicsCursor().x, 32767);
}

// --- Text on the graphics screen -------------------------------------------------------

TEST_F(Display, MoveTextCursorTakesOnlyPositionsOnTheScreen) {
  struct Case {
    int row, column;
    bool graphics, inside;
  };
  // Both screens have 25 rows, but the graphics screen has 40 columns and the text screen 80:
  // column 41 is refused on the first and accepted on the second.
  const Case cases[] = {
      {1, 1, true, true},    {25, 40, true, true},  {0, 1, true, false},  {26, 1, true, false},
      {1, 0, true, false},   {1, 41, true, false},  {25, 80, false, true}, {1, 81, false, false},
      {26, 80, false, false}, {1, 41, false, true},
  };
  for (const Case& c : cases) {
    if (c.graphics) setGraphicsMode();
    else setTextMode();
    raisedCodes.clear();
    // Row 3, column 3 is valid in both modes, so finding it afterwards shows that a refused move
    // left the cursor alone.
    moveTextCursor(3, 3);
    moveTextCursor(c.row, c.column);
    SCOPED_TRACE(::testing::Message() << c.row << "," << c.column << (c.graphics ? " graphics" : " text"));
    EXPECT_EQ(raisedCodes, c.inside ? std::vector<int>{} : std::vector<int>{5});
    EXPECT_EQ(textCursor().row, c.inside ? c.row : 3);
    EXPECT_EQ(textCursor().column, c.inside ? c.column : 3);
  }
}

TEST_F(Display, PrintTextStartsANewRowOnlyWhenTheTextDoesNotFit) {
  struct Case {
    int column;
    std::size_t length;
    int firstRow, firstColumn;  // where the first character lands
    int endRow, endColumn;      // the text cursor afterwards
  };
  // From column 26 there is room for 15 characters, so 15 stay and 16 start a new row. A text from
  // column 1 never gets a line end first: 41 characters fill row 20 and put one on row 21. Of 256,
  // six rows take 240 and 16 are left over, so the cursor ends at column 17 of row 24 after
  // scrolling.
  const Case cases[] = {
      {26, 22, 21, 1, 21, 23},
      {26, 14, 20, 26, 20, 40},
      {26, 15, 20, 26, 20, 41},
      {26, 16, 21, 1, 21, 17},
      {1, 40, 20, 1, 20, 41},
      {1, 41, 20, 1, 21, 2},
      {1, 256, 20, 1, 24, 17},
      {2, 39, 20, 2, 20, 41},
      {2, 256, 21, 1, 24, 17},
  };
  for (const Case& c : cases) {
    setGraphicsMode();
    paintBackground(8);
    moveTextCursor(20, c.column);
    const std::string text = sampleText(c.length);
    printText(text, false);
    SCOPED_TRACE(::testing::Message() << c.length << " characters at column " << c.column);
    EXPECT_EQ(textCursor().row, c.endRow);
    EXPECT_EQ(textCursor().column, c.endColumn);
    // Scrolling moves the first character up from the row it was written on, so the table's
    // position holds only for texts that end above row 24.
    if (c.endRow < 24) {  // texts that scrolled are checked elsewhere
      expectCellShows(c.firstRow, c.firstColumn, text[0], 15);
      // A text that moved on must not have erased anything at the position it left, so the cell
      // still shows the background.
      if (c.firstRow != 20) {
        EXPECT_TRUE(cellIsSolid(20, c.column, 8)) << "the old row is left alone";
      }
    }
  }
}

TEST_F(Display, TextWrapsBeforeACharacterDueBeyondColumn40) {
  paintBackground(8);
  moveTextCursor(3, 1);
  const std::string text = sampleText(45);
  printText(text, false);
  for (int i = 0; i < 40; ++i) expectCellShows(3, 1 + i, text[i], 15);
  // The character with index 40 goes to column 40 - 39 = 1 of the next row.
  for (int i = 40; i < 45; ++i) expectCellShows(4, i - 39, text[i], 15);
  EXPECT_TRUE(cellIsSolid(4, 6, 8));
}

TEST_F(Display, LineEndFromBeyondTheRowAdvancesOneRowOnly) {
  moveTextCursor(20, 26);
  printText(sampleText(15), false);
  // Column 41 means that the row is full and the move to the next one is still to come; it is made
  // by whatever is printed next.
  EXPECT_EQ(textCursor().column, 41);
  printText("", true);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 1);

  // The same full row, with the line end in the same call: it must not count once for the full row
  // and again for the line end.
  moveTextCursor(20, 26);
  printText(sampleText(15), true);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 1);

  moveTextCursor(20, 26);
  printText(sampleText(15), false);
  // A further character does not fit after column 40, so it is this call that makes the line end,
  // and Z opens row 21.
  printText("Z", false);
  expectCellShows(21, 1, 'Z', 15);
  EXPECT_EQ(textCursor().row, 21);
  EXPECT_EQ(textCursor().column, 2);
}

TEST_F(Display, BlanksEraseTheirCellsToAttribute0WhateverTheForeground) {
  paintBackground(8);
  // Ink 0 and ink 8, the colour of the background, are included because a blank must give 0 in its
  // cell whatever the foreground holds.
  for (const int ink : {15, 0, 8}) {
    setForeground(ink);
    // Pixel rows 184 to 191 are text row 24. They are painted with 9 anew for each ink, so the
    // blanks of the round before cannot pass for this one's.
    fillBox(0, 184, 319, 191, 9);
    moveTextCursor(24, 28);
    printText("     ", false);
    for (int column = 28; column <= 32; ++column)
      EXPECT_TRUE(cellIsSolid(24, column, 0)) << "foreground " << ink << " column " << column;
    EXPECT_TRUE(cellIsSolid(24, 27, 9));
    EXPECT_TRUE(cellIsSolid(24, 33, 9));
  }
}

TEST_F(Display, EveryPrintableCharacterHasItsPcFontShape) {
  const auto path = referenceDataFile("font-8x8-cp437.txt");
  ASSERT_TRUE(std::filesystem::exists(path)) << "no font data file at " << path;
  const auto table = readDataTable(path, 16);
  ASSERT_EQ(table.size(), 256u);
  paintBackground(8);
  setForeground(12);
  std::string printable;
  // Codes 32 to 126 are 95 characters: two full rows of 40 and 15 on the third, so nothing
  // scrolls.
  for (int c = 32; c <= 126; ++c) printable += static_cast<char>(c);
  moveTextCursor(1, 1);
  printText(printable, false);
  for (int i = 0; i < static_cast<int>(printable.size()); ++i) {
    const auto code = static_cast<unsigned char>(printable[i]);
    std::array<std::uint8_t, 8> glyph{};
    // The shape is taken from the data file and not from font8x8, so the drawn pixels are compared
    // with a source of their own.
    for (int r = 0; r < 8; ++r) glyph[r] = static_cast<std::uint8_t>(table.at(code)[r]);
    expectCell(1 + i / 40, 1 + i % 40, code, 12, glyph);
  }
  // The printed text covers only 95 codes; this compares the font's bytes for all 256.
  for (int code = 0; code < 256; ++code)
    for (int r = 0; r < 8; ++r) EXPECT_EQ(font8x8()[code * 8 + r], table.at(code)[r]) << "code " << code;
}

TEST_F(Display, LineEndOnTheLastTextRowScrollsRows1To24AndLeavesRow25) {
  for (const int from : {24, 25}) {
    setGraphicsMode();
    // Each text row is filled with its own number as attribute, so after scrolling the attribute
    // tells which row a pixel came from.
    for (int row = 1; row <= 25; ++row) fillBox(0, 8 * (row - 1), 319, 8 * row - 1, row);
    // A row of one colour would look the same if it moved by the wrong number of pixel rows. This
    // marker must go from y 8 to y 0, and it takes one pixel from the count for row 1.
    setPixel(5, 8, 100);  // the top pixel row of text row 2
    moveTextCursor(from, 10);
    printText("", true);
    SCOPED_TRACE(::testing::Message() << "line end on row " << from);
    // A line end on row 25 scrolls too and goes back to row 24, so row 25 is never scrolled away.
    EXPECT_EQ(textCursor().row, 24);
    EXPECT_EQ(textCursor().column, 1);
    for (int row = 1; row <= 23; ++row)
      EXPECT_EQ(countPixels(row + 1, 0, 8 * (row - 1), 319, 8 * row - 1), 8 * 320 - (row == 1)) << "row " << row;
    EXPECT_EQ(pixelAt(5, 0), 100) << "pixel row 8 moved up to 0";
    EXPECT_EQ(countPixels(0, 0, 184, 319, 191), 8 * 320) << "row 24 refilled with 0";
    EXPECT_EQ(countPixels(25, 0, 192, 319, 199), 8 * 320) << "pixel rows 192..199 stay";
  }
}

TEST_F(Display, TextWrappingOnRow24ScrollsTheRowUp) {
  moveTextCursor(24, 1);
  // Forty letters fill row 24. The 41st causes the scroll, which takes them to row 23, and the
  // last two stand on the cleared row 24.
  const std::string text = sampleText(42);
  printText(text, false);
  expectCellShows(23, 1, text[0], 15);
  expectCellShows(23, 40, text[39], 15);
  expectCellShows(24, 1, text[40], 15);
  expectCellShows(24, 2, text[41], 15);
  EXPECT_TRUE(cellIsSolid(24, 3, 0));
  EXPECT_EQ(textCursor().row, 24);
  EXPECT_EQ(textCursor().column, 3);
}

TEST_F(Display, NumberTextHasASignDigitsAndATrailingBlank) {
  // A number that is not negative has a blank in place of its sign. INT32_MIN is there because its
  // positive value does not fit in 32 bits, so its digits cannot be had by a plain change of sign.
  const std::pair<std::int32_t, const char*> cases[] = {
      {255, " 255 "},       {-1, "-1 "},         {0, " 0 "},
      {32767, " 32767 "},   {-32768, "-32768 "}, {2147483647, " 2147483647 "},
      {INT32_MIN, "-2147483648 "},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(numberText(value), text) << value;
}

TEST_F(Display, PrintNumberWritesItsTextUnderTheFitRule) {
  paintBackground(8);
  // " 255 " takes five cells, columns 32 to 36. Both of its blanks erase the background, and
  // column 37 is the first cell left alone.
  moveTextCursor(4, 32);
  printNumber(255, false);
  EXPECT_TRUE(cellIsSolid(4, 32, 0));
  expectCellShows(4, 33, '2', 15);
  expectCellShows(4, 34, '5', 15);
  expectCellShows(4, 35, '5', 15);
  EXPECT_TRUE(cellIsSolid(4, 36, 0));
  EXPECT_TRUE(cellIsSolid(4, 37, 8));
  EXPECT_EQ(textCursor().column, 37);

  moveTextCursor(6, 1);
  printNumber(-1, false);
  expectCellShows(6, 1, '-', 15);
  expectCellShows(6, 2, '1', 15);
  EXPECT_TRUE(cellIsSolid(6, 3, 0));

  moveTextCursor(8, 36);  // " 255 " fills columns 36..40 exactly
  printNumber(255, false);
  EXPECT_EQ(textCursor().row, 8);
  EXPECT_EQ(textCursor().column, 41);
  // From column 37 the five characters would end at column 41, so the whole number goes to row 11,
  // with its sign blank in column 1 and its first digit in column 2. The line end then leads to
  // row 12.
  moveTextCursor(10, 37);  // the trailing blank no longer fits
  printNumber(255, true);
  expectCellShows(11, 2, '2', 15);
  EXPECT_EQ(textCursor().row, 12);
  EXPECT_EQ(textCursor().column, 1);
}

// --- Text on the text screen and before the first mode switch --------------------------

TEST_F(Display, TextScreenKeepsItsCharactersAndWritesThemToTheTerminal) {
  setTextMode();
  printText("HELLO", true);
  // Eighty characters fill the row exactly, and the line end asked for gives one new line in the
  // terminal, not an empty one as well.
  printText(std::string(80, 'a'), true);
  printText(std::string(81, 'b'), false);
  // Ten characters from column 75 would end at column 84, so a line end comes first and the digits
  // start on row 6. Moving the cursor itself writes nothing to the terminal.
  moveTextCursor(5, 75);
  printText("0123456789", false);
  EXPECT_EQ(host_.terminal, "HELLO\n" + std::string(80, 'a') + "\n" + std::string(80, 'b') + "\nb" +
                                   "\n0123456789");
  const auto& screen = textScreen();
  // Row r starts at index 80 x (r - 1), so row 6 begins at 400. One character more than the text
  // is compared where the cell after it must still be blank.
  EXPECT_EQ(std::string(screen.data(), 6), "HELLO ");
  EXPECT_EQ(std::string(screen.data() + 80, 80), std::string(80, 'a'));
  EXPECT_EQ(std::string(screen.data() + 160, 80), std::string(80, 'b'));
  EXPECT_EQ(std::string(screen.data() + 240, 1), "b");
  EXPECT_EQ(std::string(screen.data() + 400, 11), "0123456789 ");
  EXPECT_EQ(textCursor().row, 6);
  EXPECT_EQ(textCursor().column, 11);
}

TEST_F(Display, TextScreenScrollsRows1To24) {
  setTextMode();
  for (int row = 1; row <= 25; ++row) {
    moveTextCursor(row, 1);
    // Row 1 gets 'A' and row 25 'Y', each without a line end, so filling the screen does not
    // scroll it.
    printText(std::string(1, static_cast<char>('A' + row - 1)), false);
  }
  moveTextCursor(24, 5);
  printText("", true);
  const auto& screen = textScreen();
  // Row r now holds the letter of the row below it: row 1 shows 'B' and row 23 shows 'X'.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(screen[(row - 1) * 80], 'A' + row) << "row " << row;
  EXPECT_EQ(screen[23 * 80], ' ');
  EXPECT_EQ(screen[24 * 80], 'Y') << "row 25 stays";
  EXPECT_EQ(textCursor().row, 24);
}

TEST_F(Display, ClearScreenOnTheTextScreenClearsTheTerminal) {
  setTextMode();
  printText("HELLO", false);
  // setTextMode has cleared the terminal once already, so the count is compared with its value
  // just before clearScreen.
  const int clears = host_.terminalClears;
  clearScreen();
  EXPECT_EQ(host_.terminalClears, clears + 1);
  EXPECT_EQ(textScreen()[0], ' ');
  EXPECT_EQ(textCursor().column, 1);
}

TEST_F(Display, TextBeforeTheFirstModeSwitchGoesToTheTerminal) {
  // The reset takes the display back to the state with no mode set, the only one in which text
  // goes out before any screen is chosen.
  resetDisplay();
  printText("Requires VGA!", true);
  EXPECT_EQ(host_.terminal, "Requires VGA!\n");
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
}

// --- Capture ----------------------------------------------------------------------------

TEST_F(Display, CaptureBlockLaysOutSizeAndRowsTopToBottom) {
  // The six pixels get the attributes 1 to 6, row by row, so a wrong order of rows or columns
  // would show in the bytes.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) setPixel(10 + x, 20 + y, 1 + x + 3 * y);
  std::array<std::uint8_t, 16> buffer;
  buffer.fill(0xaa);
  // The corners are given bottom right first, and the block must still start at its top left.
  captureBlock(12, 21, 10, 20, buffer);
  // The block starts with its width in bits, 3 x 8 = 24, and its height, 2, each in two bytes with
  // the low one first. Six pixel bytes follow, 10 in all, and the rest of the buffer keeps its
  // 0xaa.
  const std::array<std::uint8_t, 16> want = {24, 0, 2, 0, 1, 2, 3, 4, 5, 6, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
  EXPECT_EQ(buffer, want);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(Display, CaptureBlockWritesSizesLittleEndian) {
  fillBox(0, 0, 39, 299, 7);
  // The block needs 4 bytes for the sizes and one for each of its 40 x 200 pixels, 8004 in all, so
  // the buffer fits exactly.
  std::vector<std::uint8_t> buffer(4 + 40 * 200);
  captureBlock(0, 0, 39, 199, buffer);
  // 40 pixels are 320 bits, which is 0x0140: only a width above 31 pixels needs the second byte
  // and shows the byte order.
  EXPECT_EQ(buffer[0], 0x40);  // 320 bits
  EXPECT_EQ(buffer[1], 0x01);
  EXPECT_EQ(buffer[2], 200);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(std::count(buffer.begin() + 4, buffer.end(), 7), 40 * 200);
}

TEST_F(Display, CaptureBlockRaises5WhenTheBufferIsTooSmallAndWritesNothing) {
  // Three by two pixels need 4 + 6 = 10 bytes, so nine is one too few. All nine must keep their
  // 0xaa, the size bytes included.
  std::array<std::uint8_t, 9> buffer;
  buffer.fill(0xaa);
  captureBlock(10, 20, 12, 21, buffer);
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xaa), 9);
}

TEST_F(Display, CaptureBlockTakesOnlyTheVisiblePartOfARectangle) {
  setPixel(0, 0, 1);
  setPixel(1, 1, 4);
  std::array<std::uint8_t, 8> buffer{};
  captureBlock(-2, -2, 1, 1, buffer);
  // Of the rectangle from -2 to 1 only columns and rows 0 and 1 are on the screen. The sizes are
  // those of that part, 16 bits by 2 rows, and its pixels are 1, 0, 0 and 4.
  const std::array<std::uint8_t, 8> want = {16, 0, 2, 0, 1, 0, 0, 4};
  EXPECT_EQ(buffer, want);
}

// --- Presenting ---------------------------------------------------------------------------

TEST_F(Display, PresentHappensOnlyWhenThePictureOrThePaletteDiffer) {
  presentIfChanged();
  EXPECT_EQ(host_.presents, 1) << "a newly opened screen is shown";
  // Nothing has changed since the picture was shown, so the second call must not present it again.
  presentIfChanged();
  EXPECT_EQ(host_.presents, 1);

  const std::uint64_t changes = displayChangeCount();
  setPixel(5, 5, 3);
  EXPECT_GT(displayChangeCount(), changes);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);

  // The change count goes up with changes, but presenting depends on what differs from the picture
  // last shown. A pixel set back to 0 before the call leaves nothing to show.
  setPixel(6, 6, 9);  // a marker drawn and removed again
  setPixel(6, 6, 0);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);

  const std::uint64_t beforePalette = displayChangeCount();
  setPaletteEntry(3, 63);
  EXPECT_GT(displayChangeCount(), beforePalette);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 3);
  // The palette follows the same rule: the entry turns blue and then red again, as it was last
  // shown, so there is no new present.
  setPaletteEntry(3, 5 * 65536);
  setPaletteEntry(3, 63);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 3);

  // After this call the same picture is presented once more, although neither a pixel nor a
  // palette entry has changed.
  invalidatePresent();
  presentIfChanged();
  EXPECT_EQ(host_.presents, 4);

  setTextMode();
  presentIfChanged();
  EXPECT_EQ(host_.presents, 4) << "the text screen is not a picture";
}

TEST_F(Display, WritePixelChangesThePictureAndIgnoresPointsOffTheScreen) {
  const std::uint64_t changes = displayChangeCount();
  // (319, 199) is the last pixel of the screen, and (320, 0) below is the first column beyond it.
  writePixel(319, 199, 42);
  EXPECT_EQ(pixelAt(319, 199), 42);
  EXPECT_GT(displayChangeCount(), changes);
  // If points were not checked, (320, 0) could land on the first pixel of the next row in a
  // picture stored row by row; the count of one 42 rules that out.
  writePixel(320, 0, 42);
  writePixel(0, -1, 42);
  EXPECT_EQ(countPixels(42), 1);
}

TEST_F(Display, WithNoDisplayTheGraphicsScreenCannotBeOpened) {
  // The graphics screen of the fixture is closed first, so graphicsOpen shows whether the next
  // switch opened it.
  setTextMode();
  host_.setDisplayAvailable(false);
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_NE(screenMode(), ScreenMode::graphics);

  // The earlier failure leaves nothing behind that stops a later switch once a display is there.
  host_.setDisplayAvailable(true);
  setGraphicsMode();
  EXPECT_TRUE(host_.graphicsOpen);
}

}  // namespace
