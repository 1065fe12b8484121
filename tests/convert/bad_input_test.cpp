// What the converter refuses, each with the one line it shows: the file, the line
// of a text file, and what is wrong. A refused or failed output leaves the disk as
// it was.
#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "convert/basic_program.h"
#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "platform/files/files.h"
#include "support/merge_file_text.h"

namespace {

// Feeds the converter inputs and options at the edge of what it takes, and compares the error text
// or the bytes written. One table-driven test runs many small bad inputs through the same loop;
// the other tests cover failing writes, the picture size bound, colour matching and transparency.
// Files go through the helpers of ConvertTest, which name them relative to the test's directory,
// and failureOf gives the text of the failure to compare. Where an output must not appear or must
// not change, the test looks at the directory or the old file afterwards.
class BadInputTest : public ConvertTest {};

TEST_F(BadInputTest, EachBadInputHasItsMessage) {
  struct BadCase {
    // Also a key: the loop compares it with "a missing file" and "a PNG cut short" to treat those
    // two differently, so renaming either here means renaming it there.
    const char* name;
    std::string file;  // the input's bytes, written as IN (absent: no file)
    std::function<void(const std::string& in, const std::string& out)> command;
    // With 15 the expected text starts "<path>:15: ", with 0 just "<path>: ".
    int line;             // of a text file; 0: none
    // What follows the path and line, compared in full except for the PNG cut short, where it is
    // only the beginning.
    std::string message;
  };
  const auto spr = [](const std::string& in, const std::string& out) { convertToSpr(in, out, {}); };
  const auto merge = [](const std::string& in, const std::string& out) { convertToMerge(in, out, {}); };
  const auto png = [](const std::string& in, const std::string& out) { convertToPng(in, out, {}); };
  // No input format is given, so the converter has to tell it from the bytes; the cases pass it
  // both PALETTE text and a PNG.
  const auto palette = [](const std::string& in, const std::string& out) {
    convertPalette(in, out, std::nullopt, PaletteFormat::dac);
  };
  // The input format is named, so a file without its "GIMP Palette" line is still read as one and
  // gets the GIMP message.
  const auto gimp = [](const std::string& in, const std::string& out) {
    convertPalette(in, out, PaletteFormat::gimp, PaletteFormat::dac);
  };
  const auto jasc = [](const std::string& in, const std::string& out) {
    convertPalette(in, out, PaletteFormat::jasc, PaletteFormat::dac);
  };
  const auto hex = [](const std::string& in, const std::string& out) {
    convertPalette(in, out, PaletteFormat::hex, PaletteFormat::dac);
  };
  const auto dac = [](const std::string& in, const std::string& out) {
    convertPalette(in, out, PaletteFormat::dac, PaletteFormat::hex);
  };
  // Columns 1 and 2 of a sprite that has only columns 0 and 1: 1 + 2 = 3 is past the width of 2.
  const auto selection = [](const std::string& in, const std::string& out) {
    SpriteOptions options;
    options.selection = CellRectangle{1, 0, 2, 2};
    convertToSpr(in, out, options);
  };
  const auto basic = [](const std::string& in, const std::string& out) {
    writeBasicProgram({in}, out, BasicDialect::qb64, std::nullopt);
  };
  // Width 2, height 2 and four cells, 6 bytes in all; the first 5 of them serve as the file cut
  // short.
  const std::string twoByTwo = std::string("\x02\x02\x01\x03\x02\x04", 6);
  // 0x21 is 33, one more than the grid's 32, and 33 cells follow, so the size matches the header
  // and only the width is wrong.
  const std::string wide = std::string("\x21\x01", 2) + std::string(33, '\x05');

  const std::vector<BadCase> cases = {
      {"a missing file", "", spr, 0, "No such file or directory"},
      {"an empty file", std::string(), spr, 0,
       "neither a PNG nor a merge file, and not an SPR file: an SPR file needs at least its width and height bytes; "
       "this has 0"},
      {"an SPR file cut short", twoByTwo.substr(0, 5), spr, 0,
       "neither a PNG nor a merge file, and not an SPR file: an SPR file of 2 x 2 cells is 6 bytes; this is 5"},
      {"an SPR file of 0 x 5", std::string("\x00\x05", 2), merge, 0,
       "neither a PNG nor a merge file, and not an SPR file: an SPR file of 0 x 5 cells holds no sprite"},
      {"a text without DATA", "hello\r\nworld\r\n", spr, 0,
       "neither a PNG, an SPR file nor a merge file (text without DATA statements)"},
      {"an SPR file wider than 32", wide, merge, 0, "the sprite of 33 x 1 is larger than the editor's 32 x 32 (--selection takes a part)"},
      {"a merge file with a bad value", mergeFileWith({"DATA 2 ", "", "DATA 131088 ", "DATA 6730598S ", "DATA 0 "}), spr, 15,
       "DATA value \"6730598S\" is not a whole number"},
      {"a merge file one word short", mergeFileWith({"DATA 2 ", "", "DATA 131088 ", "DATA 67305985 "}), png, 12,
       "the count 2 gives 3 words, but 2 follow"},
      {"a PNG cut short", rgbPng({{0, 0, 0, 255}}).substr(0, 40), spr, 0, "not a readable PNG file"},
      {"a PNG chunk longer than the file", rgbPng({{0, 0, 0, 255}}).substr(0, 33) + std::string("\x65\x1a\x00\x25tEXt", 8),
       spr, 0, "not a readable PNG file: a chunk runs past the end of the file"},
      {"an RGB PNG with colours off the palette", rgbPng({{0, 0, 0, 255}, {1, 2, 3, 255}, {1, 2, 3, 255}, {0, 0, 170, 255}}), spr, 0,
       "2 pixels match no palette colour exactly (--nearest takes the nearest)"},
      {"a transparent pixel of no palette colour", rgbPng({{0, 0, 0, 255}, {9, 9, 9, 0}}), spr, 0,
       "1 pixel is transparent in no palette colour (--transparent A gives transparent pixels attribute A)"},
      {"half-transparent pixels", rgbPng({{0, 0, 0, 128}, {0, 0, 170, 1}, {0, 0, 0, 255}}), merge, 0,
       "2 pixels are half-transparent (--transparent A takes them as attribute A; --alpha-threshold T counts "
       "alpha T and above as opaque)"},
      {"one pixel of each kind", rgbPng({{1, 2, 3, 255}, {9, 9, 9, 0}, {0, 0, 0, 254}}), spr, 0,
       "1 pixel matches no palette colour exactly (--nearest takes the nearest); 1 pixel is transparent in no "
       "palette colour (--transparent A gives transparent pixels attribute A); 1 pixel is half-transparent "
       "(--transparent A takes them as attribute A; --alpha-threshold T counts alpha T and above as opaque)"},
      {"a colour PNG to png", rgbPng({{0, 0, 0, 255}}), png, 0,
       "already a colour PNG; the png subcommand takes an SPR, merge or indexed PNG file"},
      {"a selection outside the sprite", twoByTwo, selection, 0,
       "the selection 1,0,2,2 does not lie within the sprite's 2 x 2 cells"},
      {"basic from an SPR file", twoByTwo, basic, 0, "an SPR file, not a merge file (the merge subcommand makes one)"},
      {"a PALETTE colour level above 63", "4 63\r\n5 64\r\n", palette, 2,
       "the colour 64 is not red + 256 * green + 65536 * blue with levels 0 to 63 (Illegal function call)"},
      {"a PALETTE pair cut short", "4 63\r\n5\r\n", palette, 3, "the file ends inside a pair (Input past end of file)"},
      {"a PALETTE attribute that overflows", "40000 1\r\n", palette, 1,
       "the number \"40000\" does not fit (Overflow)"},
      {"a PALETTE of LF lines with a level above 63", "4 63\n5 64\n", palette, 2,
       "the colour 64 is not red + 256 * green + 65536 * blue with levels 0 to 63 (Illegal function call)"},
      {"a PALETTE of LF lines with a pair cut short", "4 63\n5\n", palette, 3,
       "the file ends inside a pair (Input past end of file)"},
      {"a GIMP palette without its first line", "Name: x\n0 0 0\n", gimp, 1,
       "a GIMP palette starts with the line \"GIMP Palette\""},
      {"a GIMP colour of two levels", "GIMP Palette\n#\n10 20\n", gimp, 3,
       "expected three levels, red, green and blue, 0 to 255"},
      {"a GIMP level above 255", "GIMP Palette\n10 20 256\n", gimp, 2, "the level 256 lies outside 0 to 255"},
      {"a JASC-PAL count that disagrees", "JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n1 1 1\r\n", jasc, 3,
       "the count says 3 colours, 2 follow"},
      {"a hex colour of five digits", "ff0000\n00ff0\n", hex, 2, "expected a colour as six hexadecimal digits, RRGGBB"},
      {"a DAC dump of the wrong size", std::string(767, '\0'), dac, 0, "a VGA DAC dump is 768 bytes; this is 767"},
      {"a PALETTE number of 40 MB, quoted in part", "4 " + std::string(40 << 20, '7') + "\r\n", palette, 1,
       "the number \"7777777777777777777777777777777777777777...\" does not fit (Overflow)"},
      {"an RGBA PNG as a palette", rgbPng({{0, 0, 0, 255}}), palette, 0,
       "a PNG of colour type 6 has no palette: only an indexed PNG (colour type 3) has one"},
      {"a DAC dump of 8-bit levels", std::string(3, '\0') + std::string(1, '\x80') + std::string(764, '\0'), dac, 0,
       "the byte at offset 3 is 128, above the 6-bit level 63"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's input, so that the missing file is missing wherever its case
    // stands in the table.
    std::filesystem::remove(directory_ / "in");
    // The name decides, not the bytes: the missing file and the empty file both have an empty
    // string here, but the empty one must exist.
    if (std::string(c.name) != "a missing file") write("in", c.file);
    const std::string text = failureOf([&] { c.command(path("in"), path("out")); });
    const std::string where = path("in") + (c.line > 0 ? ":" + std::to_string(c.line) : "") + ": ";
    // rfind from position 0 can match only at the start, so this tests a prefix and leaves the
    // library's wording free to differ between versions.
    if (std::string(c.name) == "a PNG cut short") {
      EXPECT_EQ(text.rfind(where + c.message, 0), 0u) << text;  // then libpng's own words
    } else {
      EXPECT_EQ(text, where + c.message);
    }
    // Nothing removes "out" between cases, so an output left by one case makes the later ones fail
    // too; the first trace reported is the one to look at.
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out"));
  }
}

TEST_F(BadInputTest, AFailedWriteLeavesTheFileAsItWasAndNoTemporary) {
  // A valid sprite of one cell, so that the failures below come from the output side alone.
  write("in.spr", std::string("\x01\x01\x07", 3));
  write("OUT.SPR", "what was there");
  // A nonzero result makes the operation fail with that error number; everything but the write
  // goes ahead.
  setFileFaultHook([](FileOperation operation, std::string_view) { return operation == FileOperation::write ? 61 : 0; });
  EXPECT_EQ(failureOf([&] { convertToSpr(path("in.spr"), path("OUT.SPR"), {}); }), path("OUT.SPR") + ": Disk full (error 61)");
  // Must come before the conversions below, which expect errors 76 and 75 from the real file
  // system. The checks are EXPECT, not ASSERT, so a mismatch above still reaches this line.
  setFileFaultHook({});
  EXPECT_EQ(read("OUT.SPR"), "what was there");
  // The complete listing, so a temporary under whatever name would show up as a third entry.
  EXPECT_EQ(names(), (std::vector<std::string>{"OUT.SPR", "in.spr"}));
  EXPECT_FALSE(fileIsOpen(1));
  // A missing directory, and a name that is a directory.
  EXPECT_EQ(failureOf([&] { convertToSpr(path("in.spr"), path("no/such.spr"), {}); }),
            path("no/such.spr") + ": Path not found (error 76)");
  std::filesystem::create_directory(directory_ / "dir");
  EXPECT_EQ(failureOf([&] { convertToMerge(path("in.spr"), path("dir"), {}); }),
            path("dir") + ": Path/File access error (error 75)");
}

// Tests the bound from both sides: 32 cells at scale 64 make exactly 2048 pixels and pass, 33
// cells make 2112 and are refused.
TEST_F(BadInputTest, APngLargerThan2048EitherWayIsRefusedBeforeItsPixelsAreMade) {
  // The editor's whole grid at the largest scale is the largest picture written.
  const std::string largest = pngOfSprite(SpriteCells(32, 32), defaultPalette(), 64, std::nullopt);
  EXPECT_EQ(readPng(std::span(reinterpret_cast<const std::uint8_t*>(largest.data()), largest.size())).width, 2048);
  // An indexed PNG of up to 2048 x 2048 is read; scaled, one cell wider than the
  // grid is past the bound (and a 2048 x 2048 one would be 131072 pixels each way).
  write("wide.png", pngOfSprite(SpriteCells(33, 1), defaultPalette(), 1, std::nullopt));
  PngOptions options;
  // 33 * 64 = 2112 wide but only 64 high: one side past the bound is enough.
  options.scale = 64;
  EXPECT_EQ(failureOf([&] { convertToPng(path("wide.png"), path("out.png"), options); }),
            path("out.png") + ": the picture of 2112 x 64 pixels is larger than 2048 x 2048");
  // Neither the picture nor a temporary was left beside the input.
  EXPECT_EQ(names(), std::vector<std::string>{"wide.png"});
}

TEST_F(BadInputTest, ColourPngsMapToTheNearestEntryOnlyWhenAsked) {
  // Black is attribute 0 (the lowest of the blacks), VGA blue 0,0,170 is 1; 1,2,3
  // is nearest to black; a transparent pixel takes the --transparent attribute.
  write("in.png", rgbPng({{0, 0, 0, 255}, {0, 0, 170, 255}, {1, 2, 3, 255}, {9, 9, 9, 0}}));
  SpriteOptions options;
  options.nearest = true;
  // The transparent pixel 9,9,9 becomes 77 (0x4d) although nearest is on as well: the given
  // attribute wins over the colour match.
  options.transparent = 77;
  convertToSpr(path("in.png"), path("out.spr"), options);
  EXPECT_EQ(read("out.spr"), std::string("\x04\x01\x00\x01\x00\x4d", 6));
  // A palette file changes which entry matches.
  // Entry 0 becomes 1,1,1 (4,4,4 in 8 bits): black is then 16, the grey ramp's
  // first entry, and 1,2,3 lies as near to 0 as to 16.
  write("pal.hex", "040404\n");
  // Drops nearest and transparent too, so that 1,2,3 is refused first and taken only once nearest
  // is set again.
  options = {};
  options.palette = path("pal.hex");
  write("in.png", rgbPng({{4, 4, 4, 255}, {0, 0, 0, 255}, {1, 2, 3, 255}}));
  EXPECT_EQ(failureOf([&] { convertToSpr(path("in.png"), path("out.spr"), options); }),
            path("in.png") + ": 1 pixel matches no palette colour exactly (--nearest takes the nearest)");
  options.nearest = true;
  convertToSpr(path("in.png"), path("out.spr"), options);
  // Size 3 x 1, then attributes 0, 16 and 0. The squared distance of 1,2,3 is 9 + 4 + 1 = 14 to
  // entry 0 (4,4,4) and 1 + 4 + 9 = 14 to entry 16 (0,0,0); the tie goes to the lower attribute.
  EXPECT_EQ(read("out.spr"), std::string("\x03\x01\x00\x10\x00", 5));
}

TEST_F(BadInputTest, PixelsThatAreNotOpaqueAreTakenByTransparentOrByTheAlphaThreshold) {
  // Alpha 255, 128, 1 and 0, in VGA blue (attribute 1) but for the last, white (15).
  write("in.png", rgbPng({{0, 0, 170, 255}, {0, 0, 170, 128}, {0, 0, 170, 1}, {255, 255, 255, 0}}));
  struct Taken {
    const char* name;
    // Empty means the option is not given, which differs from 0: a threshold of 0 counts even
    // alpha 0 as opaque.
    std::optional<int> transparent, threshold;
    std::string cells;
  };
  // The threshold first decides which pixels are opaque, then the transparent attribute takes the
  // rest. With 9 and 128, alpha 255 and 128 keep their blue (1), while alpha 1 and 0 become 9.
  // Without an attribute those two go by their colour, blue (1) and white (15).
  const std::vector<Taken> cases = {
      {"--transparent takes every pixel that is not opaque", 9, std::nullopt, "\x01\x09\x09\x09"},
      {"a threshold of 128: the others by their colour", std::nullopt, 128, "\x01\x01\x01\x0f"},
      {"a threshold of 128 and --transparent", 9, 128, "\x01\x01\x09\x09"},
      {"a threshold of 0: every pixel opaque", 9, 0, "\x01\x01\x01\x0f"},
  };
  for (const Taken& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteOptions options;
    options.transparent = c.transparent;
    options.alphaThreshold = c.threshold;
    convertToSpr(path("in.png"), path("out.spr"), options);
    EXPECT_EQ(read("out.spr"), std::string("\x04\x01", 2) + c.cells);
  }
  // --nearest alone does not take the half-transparent pixels.
  SpriteOptions nearest;
  // Only alpha 128 and 1 are counted as half-transparent. The pixel of alpha 0 is not, and its
  // white is a palette colour, so it adds no complaint of its own.
  nearest.nearest = true;
  EXPECT_EQ(failureOf([&] { convertToSpr(path("in.png"), path("none.spr"), nearest); }),
            path("in.png") + ": 2 pixels are half-transparent (--transparent A takes them as attribute A; "
                             "--alpha-threshold T counts alpha T and above as opaque)");
}

}  // namespace
