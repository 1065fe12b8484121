// Round trips through the converter: SPR -> PNG -> SPR and merge -> PNG -> merge
// byte for byte, and every palette format -> PALETTE -> the same 256 colours as
// the editor reads them at start.
#include <gtest/gtest.h>

#include "convert/palette_formats.h"
#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "shell/palette_file.h"
#include "support/merge_file_text.h"

namespace {

class RoundTripTest : public ConvertTest {};

SpriteCells patterned(int width, int height, int seed) {
  SpriteCells sprite(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sprite.at(x, y) = static_cast<std::uint8_t>((seed + 37 * x + 101 * y) % 256);
  }
  return sprite;
}

std::vector<SpriteCells> sprites() {
  SpriteCells bytesOfNote(5, 2);  // line ends, Ctrl-Z, the highest attributes
  bytesOfNote.cells = {10, 13, 26, 255, 128, 0, 127, 10, 13, 26};
  SpriteCells one(1, 1);
  one.cells = {200};
  return {one, patterned(2, 2, 1), patterned(3, 2, 5), patterned(7, 3, 9), patterned(1, 32, 3), patterned(32, 1, 4),
          patterned(32, 32, 11), bytesOfNote};
}

TEST_F(RoundTripTest, SprToPngToSprIsByteIdentical) {
  for (const SpriteCells& sprite : sprites()) {
    SCOPED_TRACE(std::to_string(sprite.width) + " x " + std::to_string(sprite.height));
    write("in.spr", sprBytes(sprite));
    convertToPng(path("in.spr"), path("mid.png"), {});
    convertToSpr(path("mid.png"), path("back.spr"), {});
    EXPECT_EQ(read("back.spr"), sprBytes(sprite));
  }
}

TEST_F(RoundTripTest, MergeToPngToMergeIsByteIdentical) {
  // The worked example as the editor writes it, then merge files of other sizes.
  write("example.bas", mergeFileWith({"DATA 2 ", "", "DATA 131088 ", "DATA 67305985 ", "DATA 0 "}));
  convertToPng(path("example.bas"), path("mid.png"), {});
  convertToMerge(path("mid.png"), path("back.bas"), {});
  EXPECT_EQ(read("back.bas"), read("example.bas"));
  for (const SpriteCells& sprite : sprites()) {
    SCOPED_TRACE(std::to_string(sprite.width) + " x " + std::to_string(sprite.height));
    write("in.spr", sprBytes(sprite));
    convertToMerge(path("in.spr"), path("in.bas"), {});
    convertToPng(path("in.bas"), path("mid.png"), {});
    convertToMerge(path("mid.png"), path("back.bas"), {});
    EXPECT_EQ(read("back.bas"), read("in.bas"));
  }
}

TEST_F(RoundTripTest, ScaledAndTransparentPngsKeepTheAttributes) {
  SpriteCells sprite = patterned(3, 2, 7);
  write("in.spr", sprBytes(sprite));
  PngOptions options;
  options.scale = 3;
  options.transparent = sprite.at(0, 0);
  convertToPng(path("in.spr"), path("big.png"), options);
  // Each cell is a 3 x 3 block of its attribute; the attribute of cell (0, 0) alone
  // is transparent.
  const std::string png = read("big.png");
  const PngPicture picture = readPng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
  ASSERT_TRUE(picture.indexed);
  ASSERT_EQ(picture.width, 9);
  ASSERT_EQ(picture.height, 6);
  EXPECT_EQ(picture.colourType, 3);
  EXPECT_EQ(picture.bitDepth, 8);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(picture.indices[static_cast<std::size_t>(y * 9 + x)], sprite.at(x / 3, y / 3)) << x << "," << y;
    }
  }
  ASSERT_EQ(picture.colourMap.size(), 256u);
  for (std::size_t a = 0; a < 256; ++a) {
    EXPECT_EQ(picture.colourMap[a][3], a == sprite.at(0, 0) ? 0 : 255) << a;
  }
}

// A palette whose every entry differs from the VGA default.
Palette everyEntryChanged() {
  Palette colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) {
    colours[a] = {static_cast<std::uint8_t>((a * 5 + 1) % 64), static_cast<std::uint8_t>((a * 11 + 3) % 64),
                  static_cast<std::uint8_t>((a * 17 + 7) % 64)};
    if (colours[a] == defaultPalette()[a]) colours[a].red ^= 1;
  }
  return colours;
}

std::string dacBytes(const Palette& colours) {
  std::string bytes;
  for (const PaletteEntry& e : colours) bytes += {static_cast<char>(e.red), static_cast<char>(e.green), static_cast<char>(e.blue)};
  return bytes;
}

TEST_F(RoundTripTest, EveryPaletteFormatGivesTheEditorTheSameColours) {
  const Palette wanted = everyEntryChanged();
  write("start.vga", dacBytes(wanted));
  for (const char* name : {"p.gpl", "p.pal", "p.hex", "p.dac", "p.vga", "P2"}) {
    SCOPED_TRACE(name);
    convertPalette(path("start.vga"), path(name), std::nullopt, std::nullopt);
    convertPalette(path(name), path("PALETTE"), std::nullopt, std::nullopt);
    // The editor's own start-up reading of the file.
    setFileRoot(directory_.string());
    setGraphicsMode();
    loadPaletteFile();
    EXPECT_EQ(display::palette(), wanted);
    EXPECT_TRUE(paletteFile.hadData);
  }
}

TEST_F(RoundTripTest, PaletteFileListsOnlyChangedEntriesInCrLfLines) {
  Palette colours = defaultPalette();
  colours[4] = {63, 0, 0};
  colours[200] = {1, 2, 3};
  write("in.dac", dacBytes(colours));
  convertPalette(path("in.dac"), path("PALETTE"), std::nullopt, std::nullopt);
  EXPECT_EQ(read("PALETTE"), "4 63\r\n200 197121\r\n");
  // --to and --from over the names' extensions.
  convertPalette(path("PALETTE"), path("out.txt"), PaletteFormat::editor, PaletteFormat::jasc);
  EXPECT_EQ(read("out.txt").substr(0, 24), "JASC-PAL\r\n0100\r\n256\r\n0 0");
}

// A PALETTE written by a Linux text editor, lines ended by line feeds alone, gives
// the pairs its lines hold.
TEST_F(RoundTripTest, APaletteFileWithLineFeedsAloneIsReadLineByLine) {
  write("PALETTE", "1 63\n2 16128\n4 4128831\n");
  convertPalette(path("PALETTE"), path("p.dac"), std::nullopt, std::nullopt);
  Palette wanted = defaultPalette();
  wanted[1] = {63, 0, 0};
  wanted[2] = {0, 63, 0};
  wanted[4] = {63, 0, 63};
  EXPECT_EQ(read("p.dac"), dacBytes(wanted));
}

TEST_F(RoundTripTest, HandWrittenGimpPaletteIsReadAsGimpWritesIt) {
  // As GIMP 2.10 writes a palette: a name, columns, a comment, levels padded to
  // three places, a tab and the colour's name.
  write("hand.gpl",
        "GIMP Palette\n"
        "Name: Sunset\n"
        "Columns: 4\n"
        "#\n"
        "  0   0   0\tBlack\n"
        "255 255 255\tWhite\n"
        "252  84  84\tSalmon\n"
        " 85  85 255\tUntitled\n");
  convertPalette(path("hand.gpl"), path("p.dac"), std::nullopt, std::nullopt);
  const std::string dac = read("p.dac");
  ASSERT_EQ(dac.size(), 768u);
  const auto entry = [&](int a) {
    return std::vector<int>{dac[3 * a], dac[3 * a + 1], dac[3 * a + 2]};
  };
  EXPECT_EQ(entry(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(entry(1), (std::vector<int>{63, 63, 63}));
  EXPECT_EQ(entry(2), (std::vector<int>{62, 21, 21}));  // 252 -> 62, 84 -> 21
  EXPECT_EQ(entry(3), (std::vector<int>{21, 21, 63}));
  // Entries the file does not give keep the VGA default (4 is red, 42, 0, 0).
  EXPECT_EQ(entry(4), (std::vector<int>{42, 0, 0}));
}

TEST(PaletteLevels, SixBitLevelsBecomeEightBitAndComeBack) {
  EXPECT_EQ(eightBitLevel(0), 0);
  EXPECT_EQ(eightBitLevel(63), 255);
  EXPECT_EQ(eightBitLevel(21), 85);   // (21 * 255 + 31) / 63
  EXPECT_EQ(eightBitLevel(42), 170);
  EXPECT_EQ(eightBitLevel(1), 4);
  EXPECT_EQ(eightBitLevel(32), 130);
  for (int v = 0; v < 64; ++v) EXPECT_EQ(sixBitLevel(eightBitLevel(static_cast<std::uint8_t>(v))), v);
}

}  // namespace
