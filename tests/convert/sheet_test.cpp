// A sprite sheet cut into tiles: each tile's file is the one that --selection gives
// for it, in reading order, under 8.3 names that sort in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "varnoke-convert/convert_command_line.h"

namespace {

class SheetTest : public ConvertTest {};

// The tile's sides differ, and so do the counts of columns and rows, so swapping width with height
// or row with column changes the result.
constexpr int tileWidth = 4, tileHeight = 3, columns = 3, rows = 2;

// 12 x 6 cells, every cell's attribute its own, so that any tile cut from the wrong
// place or in the wrong order shows.
SpriteCells distinctCells() {
  SpriteCells sheet(tileWidth * columns, tileHeight * rows);
  for (int y = 0; y < sheet.height; ++y) {
    // The attributes run from 1 to 1 + 11 + 12 * 5 = 72, so none wraps past 255 and none is 0.
    for (int x = 0; x < sheet.width; ++x) sheet.at(x, y) = static_cast<std::uint8_t>(1 + x + sheet.width * y);
  }
  return sheet;
}

TEST_F(SheetTest, EachTileIsTheFileThatItsSelectionGivesInReadingOrder) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  std::filesystem::create_directory(directory_ / "tiles");
  for (const SpriteFile format : {SpriteFile::spr, SpriteFile::merge}) {
    const bool spr = format == SpriteFile::spr;
    SCOPED_TRACE(spr ? "spr" : "merge");
    SheetOptions options;
    options.tileWidth = tileWidth;
    options.tileHeight = tileHeight;
    options.format = format;
    std::vector<std::string> written;
    // The callback keeps the paths in the order they are reported, which is what the check on
    // reading order below relies on.
    cutSheet(path("frogs.png"), path("tiles"), options, [&](const std::string& out) { written.push_back(out); });
    const char* extension = spr ? ".SPR" : ".BAS";
    // An ASSERT, because the loop indexes `written` up to 5 and must not run on a shorter list.
    ASSERT_EQ(written.size(), 6u);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Numbers count from 1 along each row: column 2 of row 1 is 1 + 2 + 3 * 1 = 6, and its
        // selection below starts at cell (8, 3).
        const int number = 1 + column + columns * row;
        SCOPED_TRACE(number);
        const std::string name = "tiles/FROGS" + std::to_string(number) + extension;
        EXPECT_EQ(written[static_cast<std::size_t>(number - 1)], path(name));
        SpriteOptions selected;
        selected.selection = CellRectangle{column * tileWidth, row * tileHeight, tileWidth, tileHeight};
        // Both formats write to the same file "one", which the next tile overwrites, so it is
        // compared within this pass.
        spr ? convertToSpr(path("frogs.png"), path("one"), selected)
            : convertToMerge(path("frogs.png"), path("one"), selected);
        EXPECT_EQ(read(name), read("one"));
      }
    }
  }
  // The first tile's SPR file from the format itself: 4 x 3, its cells column by
  // column.
  SpriteCells first(tileWidth, tileHeight);
  for (int y = 0; y < tileHeight; ++y) {
    for (int x = 0; x < tileWidth; ++x) first.at(x, y) = distinctCells().at(x, y);
  }
  // The comparisons above would still pass if the sheet and the selection shared a mistake; this
  // one takes its expected bytes from cells picked directly.
  EXPECT_EQ(read("tiles/FROGS1.SPR"), sprBytes(first));
}

TEST(SheetTileNames, EightThreeCapitalsCutForTheNumberAndSortingInReadingOrder) {
  struct Case {
    std::string in;
    int number, count;
    SpriteFile format;
    std::string name;
  };
  // The number is padded to the digits of the count, and the stem gets what remains of eight
  // characters: of 12 tiles, number 3 is "03" and leaves six letters, AVERYL. The stem ends at the
  // first dot, and spaces, punctuation and non-ASCII bytes drop out; SHEET stands in when nothing
  // is left or the input is "-". A count of seven digits leaves one letter.
  const std::vector<Case> cases = {
      {"frogs.png", 1, 12, SpriteFile::spr, "FROGS01.SPR"},
      {"sheets/averylongname.png", 3, 12, SpriteFile::spr, "AVERYL03.SPR"},
      {"my frogs!.v2.png", 7, 7, SpriteFile::merge, "MYFROGS7.BAS"},
      {"-", 10, 100, SpriteFile::spr, "SHEET010.SPR"},
      {"\xc3\xa9t\xc3\xa9.png", 1, 1, SpriteFile::spr, "T1.SPR"},
      {"\xc3\xa9.png", 1, 1, SpriteFile::spr, "SHEET1.SPR"},
      {"frogs.png", 4194304, 4194304, SpriteFile::spr, "F4194304.SPR"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sheetTileName(c.in, c.number, c.count, c.format), c.name) << c.in;
  }
  std::vector<std::string> names;
  // A count of 120 passes through one, two and three digits; without the leading zeros FROGS10
  // would sort before FROGS2.
  for (int n = 1; n <= 120; ++n) names.push_back(sheetTileName("frogs.png", n, 120, SpriteFile::spr));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(SheetTest, ASheetThatIsNoWholeNumberOfTilesIsRefusedNamingBoth) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  std::filesystem::create_directory(directory_ / "tiles");
  SheetOptions options;
  // 12 cells do not divide by 5 while 6 rows do divide by 3, so the width alone causes the
  // refusal.
  options.tileWidth = 5;
  options.tileHeight = 3;
  const auto none = [](const std::string&) {};
  EXPECT_EQ(failureOf([&] { cutSheet(path("frogs.png"), path("tiles"), options, none); }),
            path("frogs.png") + ": the sheet of 12 x 6 does not divide into tiles of 5 x 3");
  // With a width of 4 the sheet divides evenly, which leaves the absent directory as the only
  // reason to fail.
  options.tileWidth = 4;
  EXPECT_EQ(failureOf([&] { cutSheet(path("frogs.png"), path("none"), options, none); }),
            path("none") + ": not a directory: the tiles go into a directory that is there");
  // The first call was aimed at this directory, so finding it empty shows the size is checked
  // before any tile is written.
  EXPECT_TRUE(std::filesystem::is_empty(directory_ / "tiles"));
}

TEST_F(SheetTest, AFailurePartOfTheWayListsTheTilesWritten) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  std::filesystem::create_directories(directory_ / "tiles/FROGS3.SPR");  // a directory where tile 3 goes
  std::ostringstream out, err;
  // Tiles 1 and 2 succeed before the blocked name is reached, so the error output has both the
  // failure and a list to report.
  EXPECT_EQ(runConverter({"sheet", path("frogs.png"), path("tiles"), "--tile", "4x3"}, out, err), convertFailedStatus);
  EXPECT_EQ(err.str(), "varnoke-convert: " + path("tiles/FROGS3.SPR") + ": Path/File access error (error 75)\n" +
                           "varnoke-convert: written before the error: " + path("tiles/FROGS1.SPR") + ", " +
                           path("tiles/FROGS2.SPR") + "\n");
  // Cutting stops at the first failure instead of skipping to the next tile.
  EXPECT_FALSE(std::filesystem::exists(directory_ / "tiles/FROGS4.SPR"));
}

}  // namespace
