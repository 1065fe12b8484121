// Pixel-exact checks of the display services on the headless host: the screen modes, the
// palette and the foreground.
#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// --- Modes -----------------------------------------------------------------------

TEST_F(Display, GraphicsModeStartsBlackWithDefaultsAndRestoresThemWhenSetAgain) {
  // Picture, palette, foreground and text cursor are all moved off their defaults first, so the
  // defaults checked below can only come from the second switch.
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
  // A copy, not a reference, so that the later comparison is with the palette as it stood before
  // the failed switch.
  const Palette before = display::palette();
  host_.setDisplayAvailable(false);
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(countPixels(9), screenWidth * screenHeight);
  EXPECT_EQ(display::palette(), before);
  EXPECT_EQ(foreground(), 3);
  EXPECT_EQ(textCursor().row, 10);

  // After the reset no mode is set, and the display is still unavailable. The failed switch must
  // leave the mode at none rather than half entered.
  resetDisplay();
  setGraphicsMode();
  EXPECT_EQ(screenMode(), ScreenMode::none) << "a first switch that fails leaves the screen as it was";
}

TEST_F(Display, GraphicsModeRetryOpensTheScreenOnceTheDisplayIsThere) {
  resetDisplay();
  host_.setDisplayAvailable(false);
  // The error handler answers the first error with a retry, and beforeRetry makes the display
  // available in between. The one setGraphicsMode call then goes through, which is why a single 5
  // is recorded.
  errorReplies.retries = 1;
  errorReplies.beforeRetry = [this] { host_.setDisplayAvailable(true); };
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(screenMode(), ScreenMode::graphics);
  EXPECT_EQ(foreground(), 15);
}

TEST_F(Display, TextModeClosesTheWindowAndClearsTheTerminal) {
  setForeground(3);
  moveTextCursor(5, 5);
  // Earlier steps may have cleared the terminal too, so the check is for one clear more than now.
  const int clears = host_.terminalClears;
  setTextMode();
  EXPECT_EQ(screenMode(), ScreenMode::text);
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_EQ(host_.terminalClears, clears + 1);
  // Each mode has its own starting foreground: 7 for text, 15 for graphics.
  EXPECT_EQ(foreground(), 7);
  EXPECT_EQ(textCursor().row, 1);
  EXPECT_EQ(textCursor().column, 1);
  for (const char c : textScreen()) ASSERT_EQ(c, ' ');
}

TEST_F(Display, ClearScreenBlanksThePictureAndHomesBothCursorsButKeepsColours) {
  paintBackground(9);
  // Colour 63 is red level 63 with no green or blue. Entry 9 is also the attribute just painted,
  // so the test shows the pixels going while the palette entry stays.
  setPaletteEntry(9, 63);
  setForeground(4);
  moveTextCursor(12, 7);
  clearScreen();
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
  EXPECT_EQ(textCursor().row, 1);
  EXPECT_EQ(textCursor().column, 1);
  // The graphics cursor's home is the middle of the 320 x 200 picture, while the text cursor's is
  // the top-left cell.
  EXPECT_EQ(graphicsCursor().x, 160);
  EXPECT_EQ(graphicsCursor().y, 100);
  EXPECT_EQ(foreground(), 4);
  EXPECT_EQ(display::palette()[9], (PaletteEntry{63, 0, 0}));
}

TEST_F(Display, EveryDrawingOperationRaises5OnTheTextScreenAndDrawsNothing) {
  std::uint8_t buffer[64] = {};
  // Each operation is listed with and without an attribute where both forms exist, so that neither
  // form can miss the check of the mode.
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
  // Read after the switch to text mode, so that a change made by the switch itself is not held
  // against the operations.
  const std::uint64_t changes = displayChangeCount();
  for (const auto& [name, operation] : operations) {
    raisedCodes.clear();
    operation();
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << name;
  }
  EXPECT_EQ(displayChangeCount(), changes);
  EXPECT_EQ(countPixels(0), screenWidth * screenHeight);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(Display, ADrawingOperationRetriedOnceTheGraphicsScreenIsShownDraws) {
  // Every operation here draws (1, 1) in 6, which lets one check serve them all. drawMacro takes
  // no attribute and gets its 6 from the foreground set before the retry.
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
    // Runs between the error and the second try. The foreground must be set after the switch,
    // which resets it to 15. setPixel puts the cursor at (1, 1) for drawMacro and leaves 0 there,
    // so a 6 found later comes from the retried operation.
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
  // readDataTable gives an empty table for a file it cannot open; checking first makes the failure
  // name the path instead of a wrong size.
  ASSERT_TRUE(std::filesystem::exists(path)) << "no palette data file at " << path;
  const auto table = readDataTable(path, 10);
  // The table is keyed by index, so a missing or repeated index makes it smaller than 256 and is
  // caught here.
  ASSERT_EQ(table.size(), 256u);
  for (const auto& [index, levels] : table) {
    // Stops the test before levels[0] to levels[2] are read from a row that is too short.
    ASSERT_EQ(levels.size(), 3u) << "entry " << index;
    const PaletteEntry want{static_cast<std::uint8_t>(levels[0]), static_cast<std::uint8_t>(levels[1]),
                            static_cast<std::uint8_t>(levels[2])};
    EXPECT_EQ(defaultPalette()[index], want) << "entry " << index;
  }
}

TEST_F(Display, SetPaletteEntryDecodesTheColourOrRaises5) {
  struct Case {
    int attribute;
    std::int32_t colour;
    int changedEntry;  // -1: nothing changes
    PaletteEntry levels;
    bool raises;
  };
  // A colour is red + 256 * green + 65536 * blue, each level 0 to 63. So 1 + 512 + 196608 = 197121
  // gives {1, 2, 3}, and 64 is red level 64, one too many. Of the negative values, -1 alone is
  // accepted and changes nothing.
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
    setGraphicsMode();
    raisedCodes.clear();
    setPaletteEntry(c.attribute, c.colour);
    // The defaults with at most one entry replaced: comparing whole palettes also catches a write
    // to the wrong entry.
    Palette want = defaultPalette();
    if (c.changedEntry >= 0) want[c.changedEntry] = c.levels;
    EXPECT_EQ(display::palette(), want) << "attribute " << c.attribute << " colour " << c.colour;
    EXPECT_EQ(raisedCodes, c.raises ? std::vector<int>{5} : std::vector<int>{})
        << "attribute " << c.attribute << " colour " << c.colour;
  }
}

TEST_F(Display, SetForegroundTakesOnly0To255) {
  // The nearest values outside the range and the 16-bit extremes. They are refused, not taken
  // modulo 256, and the old foreground stays.
  for (const int bad : {256, -1, 32767, -32768}) {
    raisedCodes.clear();
    setForeground(bad);
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << bad;
    EXPECT_EQ(foreground(), 15) << bad;
  }
  raisedCodes.clear();
  setForeground(0);
  EXPECT_EQ(foreground(), 0);
  setForeground(255);
  EXPECT_EQ(foreground(), 255);
  EXPECT_TRUE(raisedCodes.empty());
}

// A level v becomes v * 255 / 63, rounded to the nearest whole number: 21 gives exactly 85, and 32
// gives 129.52, so 130.
TEST(ColourLevels, SixBitLevelsScaleTo255Rounded) {
  // The levels of the default palette's greys: 0, 21, 42, 63.
  EXPECT_EQ(eightBitLevel(0), 0);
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
    const int step = eightBitLevel(v) - eightBitLevel(v - 1);
    // The 63 steps have to add up to 255. With 4 each they make 252, so three of them must be 5.
    EXPECT_TRUE(step == 4 || step == 5) << "from " << v - 1 << " to " << v << ": " << step;
  }
}

}  // namespace
