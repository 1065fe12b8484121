// Pixel-exact checks of the display services on the headless host: capturing blocks and
// presenting the picture.
#include <gtest/gtest.h>

#include "display_fixture.h"

namespace {

// --- Capture ----------------------------------------------------------------------------

TEST_F(Display, CaptureBlockLaysOutSizeAndRowsTopToBottom) {
  // Pixel (10 + x, 20 + y) gets 1 + x + 3 * y, so row 20 holds 1, 2, 3 and row 21 holds 4, 5, 6.
  // Six different values show a swapped row or column in the captured bytes.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) setPixel(10 + x, 20 + y, 1 + x + 3 * y);
  std::array<std::uint8_t, 16> buffer;
  buffer.fill(0xaa);
  // The bottom-right corner is given first; the block must still come out from its top-left pixel.
  captureBlock(12, 21, 10, 20, buffer);
  // Two little-endian words lead: the width in bits (3 pixels * 8 = 24) and the height, 2. Six
  // pixel bytes follow, and the 0xaa filler left after byte 10 proves that nothing is written past
  // the block.
  const std::array<std::uint8_t, 16> want = {24, 0, 2, 0, 1, 2, 3, 4, 5, 6, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa};
  EXPECT_EQ(buffer, want);
  EXPECT_TRUE(raisedCodes.empty());
}

// A width of 40 pixels is 320 bits, 0x0140, which no longer fits one byte, so both bytes of the
// width word are put to use.
TEST_F(Display, CaptureBlockWritesSizesLittleEndian) {
  fillBox(0, 0, 39, 299, 7);
  std::vector<std::uint8_t> buffer(4 + 40 * 200);
  captureBlock(0, 0, 39, 199, buffer);
  EXPECT_EQ(buffer[0], 0x40);  // 320 bits
  EXPECT_EQ(buffer[1], 0x01);
  EXPECT_EQ(buffer[2], 200);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(std::count(buffer.begin() + 4, buffer.end(), 7), 40 * 200);
}

// A 3 x 2 block needs 4 + 6 = 10 bytes and the buffer has 9. The size must be checked before the
// header goes out, or some of the filler would be lost.
TEST_F(Display, CaptureBlockRaises5WhenTheBufferIsTooSmallAndWritesNothing) {
  std::array<std::uint8_t, 9> buffer;
  buffer.fill(0xaa);
  captureBlock(10, 20, 12, 21, buffer);
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0xaa), 9);
}

// Of the 4 x 4 rectangle only (0, 0) to (1, 1) is on the screen, so the header says 16 bits by 2
// rows. The 8-byte buffer fits just that part: checking the unclipped size, 4 + 16 bytes, would
// raise an error.
TEST_F(Display, CaptureBlockTakesOnlyTheVisiblePartOfARectangle) {
  setPixel(0, 0, 1);
  setPixel(1, 1, 4);
  std::array<std::uint8_t, 8> buffer{};
  captureBlock(-2, -2, 1, 1, buffer);
  const std::array<std::uint8_t, 8> want = {16, 0, 2, 0, 1, 0, 0, 4};
  EXPECT_EQ(buffer, want);
}

// --- Presenting ---------------------------------------------------------------------------

TEST_F(Display, PresentHappensOnlyWhenThePictureOrThePaletteDiffer) {
  presentIfChanged();
  EXPECT_EQ(host_.presents, 1) << "a newly opened screen is shown";
  presentIfChanged();
  EXPECT_EQ(host_.presents, 1);

  const std::uint64_t changes = displayChangeCount();
  setPixel(5, 5, 3);
  EXPECT_GT(displayChangeCount(), changes);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);

  // The pixel ends as it was, so the picture equals the one last shown. Counting changes would not
  // be enough here; the contents have to be compared.
  setPixel(6, 6, 9);  // a marker drawn and removed again
  setPixel(6, 6, 0);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 2);

  const std::uint64_t beforePalette = displayChangeCount();
  setPaletteEntry(3, 63);
  EXPECT_GT(displayChangeCount(), beforePalette);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 3);
  // Entry 3 goes to blue level 5 and back to red level 63, which is what was last shown, so no
  // present is due.
  setPaletteEntry(3, 5 * 65536);
  setPaletteEntry(3, 63);
  presentIfChanged();
  EXPECT_EQ(host_.presents, 3);

  // Nothing differs now; only the invalidation makes the next call present.
  invalidatePresent();
  presentIfChanged();
  EXPECT_EQ(host_.presents, 4);

  setTextMode();
  presentIfChanged();
  EXPECT_EQ(host_.presents, 4) << "the text screen is not a picture";
}

TEST_F(Display, WritePixelChangesThePictureAndIgnoresPointsOffTheScreen) {
  const std::uint64_t changes = displayChangeCount();
  writePixel(319, 199, 42);
  EXPECT_EQ(pixelAt(319, 199), 42);
  EXPECT_GT(displayChangeCount(), changes);
  // One step past the right edge and one above the top. Computed as a plain offset, (320, 0) would
  // land on (0, 1); the count of one pixel rules that out.
  writePixel(320, 0, 42);
  writePixel(0, -1, 42);
  EXPECT_EQ(countPixels(42), 1);
}

TEST_F(Display, WithNoDisplayTheGraphicsScreenCannotBeOpened) {
  setTextMode();
  host_.setDisplayAvailable(false);
  setGraphicsMode();
  EXPECT_EQ(raisedCodes, std::vector<int>{5});
  EXPECT_FALSE(host_.graphicsOpen);
  EXPECT_NE(screenMode(), ScreenMode::graphics);

  // The earlier failure must not stick: the same call succeeds once a display is there.
  host_.setDisplayAvailable(true);
  setGraphicsMode();
  EXPECT_TRUE(host_.graphicsOpen);
}

}  // namespace
