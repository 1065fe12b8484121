// Colours that survive the trip: an indexed PNG's own palette read, written in
// every palette format and warned of when the palette in use shows its pixels
// otherwise; a truecolor picture matched to a palette's colours as its file gives
// them; levels rounded to the VGA's 6 bits said once.
#include <gtest/gtest.h>

#include <span>

#include "convert/palette_formats.h"
#include "convert_fixture.h"

namespace {

class ColourTest : public ConvertTest {};

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

PngPicture pictureOf(const std::string& png) { return readPng(bytesOf(png)); }

// The colours of a paint program's own palette, entry by entry, the rest of a
// picture's 256 entries left to the tool.
struct OwnPalette {
  const char* name;
  std::vector<Colour> colours;
  std::vector<std::uint8_t> pixels;
  std::size_t entry;        // the first entry the pixels use that VGA shows otherwise
  std::string vgaLevels;    // that entry in the VGA default, 8-bit levels
  std::string paletteLine;  // the PALETTE file's line for it
};

std::vector<OwnPalette> ownPalettes() {
  // mtPaint: 16 entries, the PC's colours but 1, a bright red, as its ship is
  // drawn. GrafX2: 256 entries, 63 white, where the VGA default has a pink,
  // 63,31,39 (255,125,158 in 8 bits).
  const ColourTable vga = coloursOf(defaultPalette());
  std::vector<Colour> mtPaint(vga.begin(), vga.begin() + 16);
  mtPaint[1] = {255, 0, 0};
  std::vector<Colour> grafx2(vga.begin(), vga.end());
  grafx2[63] = {255, 255, 255};
  return {
      {"mtPaint", mtPaint, {0, 1, 1, 0}, 1, "0,0,170", "1 63"},  // red 63
      {"GrafX2", grafx2, {0, 63, 63}, 63, "255,125,158", "63 4144959"},  // 63 + 256 * 63 + 65536 * 63
  };
}

TEST_F(ColourTest, AnIndexedPngsOwnPaletteIsWarnedOfWrittenAsAPaletteFileAndTakenAlong) {
  for (const OwnPalette& c : ownPalettes()) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : names()) std::filesystem::remove_all(directory_ / name);
    write("ship.png", indexedPngWith(c.pixels, c.colours));
    const Colour own = c.colours[c.entry];
    const std::string warning = "varnoke-convert: warning: " + path("ship.png") + ": the PNG's own palette has " +
                                levelsText(own) + " at entry " + std::to_string(c.entry) + ", the VGA default " +
                                c.vgaLevels + ": the attributes are kept, not the colours (varnoke-convert palette " +
                                path("ship.png") + " PALETTE writes the PNG's palette as a PALETTE file)\n";
    // Each subcommand that writes the pixels warns once and still writes them.
    std::filesystem::create_directory(directory_ / "tiles");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"spr", path("ship.png"), path("SHIP.SPR")},
          {"merge", path("ship.png"), path("SHIP.BAS")},
          {"png", path("ship.png"), path("copy.png")},
          {"sheet", path("ship.png"), path("tiles"), "--tile", "1x1"}}) {
      SCOPED_TRACE(command[0]);
      const Answer r = runCommand(command);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, warning);
    }
    std::string indices = {static_cast<char>(c.pixels.size()), 1};
    for (std::uint8_t p : c.pixels) indices += static_cast<char>(p);
    EXPECT_EQ(read("SHIP.SPR"), indices);

    // info tells the PNG's palette from the VGA default.
    const Answer info = runCommand({"info", path("ship.png")});
    EXPECT_NE(info.out.find("palette entries: " + std::to_string(c.colours.size()) + ", of which 1 differs from "
                            "the VGA default, the first at entry " + std::to_string(c.entry) + " (" +
                            levelsText(own) + " where the default has " + c.vgaLevels + ")\n"),
              std::string::npos)
        << info.out;

    // The command the warning names writes the PNG's palette for the editor; with
    // it (or the PNG itself) as --palette nothing differs, and the PNG written
    // from the sprite shows the ship in its colours.
    ASSERT_EQ(runCommand({"palette", path("ship.png"), path("PALETTE")}).status, 0);
    EXPECT_EQ(read("PALETTE"), c.paletteLine + "\r\n");
    for (const char* palette : {"PALETTE", "ship.png"}) {
      const Answer r = runCommand({"merge", path("ship.png"), path("SHIP.BAS"), "--palette", path(palette)});
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "");
    }
    ASSERT_EQ(runCommand({"png", path("SHIP.BAS"), path("back.png"), "--palette", path("PALETTE")}).status, 0);
    const Rgba back = pictureOf(read("back.png")).colourMap[c.entry];
    EXPECT_EQ(levelsText({back[0], back[1], back[2]}), levelsText(own));
    // A PNG of the VGA default's colours says so.
    EXPECT_NE(runCommand({"info", path("copy.png")}).out.find("palette entries: 256, the VGA default's colours\n"),
              std::string::npos);
  }
}

TEST_F(ColourTest, APngsPaletteIsWrittenInEveryFormatTheRoundingToSixBitsSaidOnce) {
  // Levels that 6 bits do not hold: 13,43,69 is 3,11,17 for the VGA, shown as
  // 12,45,69; entry 2 keeps the VGA green.
  write("own.png", indexedPngWith({0, 1}, {{13, 43, 69}, {255, 0, 0}}));
  struct Written {
    const char* name;
    std::string start;  // the file's first bytes
    bool rounded;       // the format holds 6-bit levels
  };
  const std::vector<Written> formats = {
      {"P", "0 1116931\r\n1 63\r\n", true},  // 3 + 256 * 11 + 65536 * 17
      {"p.gpl", "GIMP Palette\nName: Varnoke\nColumns: 16\n#\n 13  43  69\tIndex 0\n255   0   0\tIndex 1\n  0 170   0",
       false},
      {"p.pal", "JASC-PAL\r\n0100\r\n256\r\n13 43 69\r\n255 0 0\r\n0 170 0\r\n", false},
      {"p.hex", "0d2b45\nff0000\n00aa00\n", false},
      {"p.dac", std::string("\x03\x0b\x11\x3f\x00\x00\x00\x2a\x00", 9), true},
  };
  for (const Written& f : formats) {
    SCOPED_TRACE(f.name);
    const Answer r = runCommand({"palette", path("own.png"), path(f.name)});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read(f.name).substr(0, f.start.size()), f.start);
    EXPECT_EQ(r.err, f.rounded ? "varnoke-convert: warning: " + path("own.png") +
                                     ": its levels were rounded to the VGA's 6 bits (entry 0: 13,43,69 is now "
                                     "12,45,69)\n"
                               : "");
  }
  // --from png takes a PNG of any name; a colour PNG has no palette to take; a
  // palette is not written as a PNG.
  write("own.bin", read("own.png"));
  EXPECT_EQ(runCommand({"palette", path("own.bin"), path("q.hex"), "--from", "png"}).status, 0);
  EXPECT_EQ(read("q.hex"), read("p.hex"));
  const Answer asPng = runCommand({"palette", path("p.hex"), path("out.png")});
  EXPECT_EQ(asPng.status, 1);
  EXPECT_EQ(asPng.err, "varnoke-convert: " + path("out.png") +
                           ": a palette is read from a PNG, not written as one: give OUT a palette's name or --to\n");
}

TEST_F(ColourTest, ATruecolorPictureInAPalettesExactColoursMatchesItBeforeAnyRounding) {
  // Eight colours as a lospec palette gives them, none of them 6-bit levels but the
  // first two, which the VGA default has as well (at 0 and 15): each pixel takes
  // the palette's own entry, the lowest of equal ones.
  const std::vector<Colour> eight = {{0, 0, 0},      {255, 255, 255}, {13, 43, 69},   {203, 219, 252},
                                     {118, 66, 138}, {215, 123, 186}, {143, 86, 59},  {13, 43, 69}};
  std::string gpl = "GIMP Palette\nName: Eight\nColumns: 8\n#\n";
  for (const Colour& c : eight) gpl += std::to_string(c.red) + " " + std::to_string(c.green) + " " +
                                       std::to_string(c.blue) + "\tcolour\n";
  write("eight.gpl", gpl);
  std::vector<Rgba> pixels;
  for (const Colour& c : eight) pixels.push_back({c.red, c.green, c.blue, 255});
  write("drawn.png", rgbPng(pixels));
  const Answer r = runCommand({"spr", path("drawn.png"), path("OUT.SPR"), "--palette", path("eight.gpl")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(read("OUT.SPR"), std::string("\x08\x01\x00\x01\x02\x03\x04\x05\x06\x02", 10));
  // Without the palette, the VGA default's lowest entries of black and white.
  write("bw.png", rgbPng({{0, 0, 0, 255}, {255, 255, 255, 255}}));
  ASSERT_EQ(runCommand({"spr", path("bw.png"), path("BW.SPR")}).status, 0);
  EXPECT_EQ(read("BW.SPR"), std::string("\x02\x01\x00\x0f", 4));
  // A PNG's palette as --palette works the same way, in its own 8-bit levels.
  write("eight.png", indexedPngWith({0}, eight));
  EXPECT_EQ(runCommand({"spr", path("drawn.png"), path("OUT2.SPR"), "--palette", path("eight.png")}).status, 0);
  EXPECT_EQ(read("OUT2.SPR"), read("OUT.SPR"));
}

TEST_F(ColourTest, ABasicProgramSetsThePalettesEntriesInEitherDialect) {
  write("SHIP.BAS", "");
  write("in.spr", std::string("\x01\x01\x01", 3));
  ASSERT_EQ(runCommand({"merge", path("in.spr"), path("SHIP.BAS")}).status, 0);
  write("ship.png", indexedPngWith({1}, {{0, 0, 0}, {255, 0, 0}}));
  for (const char* dialect : {"qb64", "fb"}) {
    SCOPED_TRACE(dialect);
    const Answer r =
        runCommand({"basic", path("SHIP.BAS"), path("show.bas"), "--dialect", dialect, "--palette", path("ship.png")});
    EXPECT_EQ(r.status, 0) << r.err;
    // Entry 1 as 63, 0, 0; entry 0 is black in the VGA default as well.
    EXPECT_NE(read("show.bas").find("SCREEN 13\r\nPALETTE 1, 63\r\n"), std::string::npos) << read("show.bas");
  }
  // BASIC's PALETTE statement takes the VGA's 6 bits a level: a rounding is said once.
  write("own.gpl", "GIMP Palette\n13 43 69\n");
  const Answer r = runCommand({"basic", path("SHIP.BAS"), path("show.bas"), "--palette", path("own.gpl")});
  EXPECT_EQ(r.err, "varnoke-convert: warning: " + path("own.gpl") +
                       ": its levels were rounded to the VGA's 6 bits (entry 0: 13,43,69 is now 12,45,69)\n");
  EXPECT_NE(read("show.bas").find("SCREEN 13\r\nPALETTE 0, 1116931\r\n"), std::string::npos) << read("show.bas");
}

}  // namespace
