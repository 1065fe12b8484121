// A sprite sheet cut into tiles: each tile's file is the one that --selection gives
// for it, in reading order, under 8.3 names that sort in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "platform/files/files.h"

namespace {

// Cuts small generated sheets into tiles, some through cutSheet directly and some through the
// whole command line, and compares the files, their names and the messages with what is expected.
// Several tests start from the PNG of distinctCells, whose tiles can be told apart by content
// alone. Direct calls report a refusal through failureOf, while runCommand gives an Answer whose
// status and error text are compared. Tests that call cutSheet with a tiles directory create it
// first; the command-line tests leave that to the command.
class SheetTest : public ConvertTest {};

// The sheet is 12 x 6 cells and gives six tiles. Width differs from height and columns from rows,
// so a swap of either pair changes the result.
constexpr int tileWidth = 4, tileHeight = 3, columns = 3, rows = 2;

// 12 x 6 cells, every cell's attribute its own, so that any tile cut from the wrong
// place or in the wrong order shows.
SpriteCells distinctCells() {
  // Attributes run from 1 at the top left to 1 + 11 + 12 * 5 = 72 at the bottom right, so they fit
  // a byte without wrapping. Tile 2 starts with 5 and tile 4, the first of the second row, with
  // 37.
  SpriteCells sheet(tileWidth * columns, tileHeight * rows);
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) sheet.at(x, y) = static_cast<std::uint8_t>(1 + x + sheet.width * y);
  }
  return sheet;
}

TEST_F(SheetTest, EachTileIsTheFileThatItsSelectionGivesInReadingOrder) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  std::filesystem::create_directory(directory_ / "tiles");
  // Both passes write into the same directory; the extensions keep their files apart.
  for (const SpriteFile format : {SpriteFile::spr, SpriteFile::merge}) {
    const bool spr = format == SpriteFile::spr;
    SCOPED_TRACE(spr ? "spr" : "merge");
    SheetOptions options;
    options.tileWidth = tileWidth;
    options.tileHeight = tileHeight;
    options.format = format;
    std::vector<std::string> written;
    // The callback receives each output path, so the vector holds the order of writing as well as
    // the names.
    cutSheet(path("frogs.png"), path("tiles"), options, [&](const std::string& out) { written.push_back(out); });
    const char* extension = spr ? ".SPR" : ".BAS";
    // This has to stop the test on a mismatch, because the loops below index the vector by tile
    // number.
    ASSERT_EQ(written.size(), 6u);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        // Tiles count from 1 along each row: column 2 of row 1 is 1 + 2 + 3 * 1 = 6, its selection
        // starts at cell (8, 3), and its path is element 5.
        const int number = 1 + column + columns * row;
        SCOPED_TRACE(number);
        const std::string name = "tiles/FROGS" + std::to_string(number) + extension;
        EXPECT_EQ(written[static_cast<std::size_t>(number - 1)], path(name));
        SpriteOptions selected;
        selected.selection = CellRectangle{column * tileWidth, row * tileHeight, tileWidth, tileHeight};
        // The file named one is written anew for each tile. Its name has no extension, so the
        // function called here decides the format.
        spr ? convertToSpr(path("frogs.png"), path("one"), selected)
            : convertToMerge(path("frogs.png"), path("one"), selected);
        EXPECT_EQ(read(name), read("one"));
      }
    }
  }
  // The first tile's SPR file from the format itself: 4 x 3, its cells column by
  // column.
  SpriteCells first(tileWidth, tileHeight);
  // The comparison above has the converter on both sides, so an error common to both would pass.
  // Here the expected cells come straight from the sheet: 1 to 4, 13 to 16 and 25 to 28.
  for (int y = 0; y < tileHeight; ++y) {
    for (int x = 0; x < tileWidth; ++x) first.at(x, y) = distinctCells().at(x, y);
  }
  EXPECT_EQ(read("tiles/FROGS1.SPR"), sprBytes(first));
}

// The number takes as many digits as the count has, and the stem gets what is left of eight
// characters. A count of 12 leaves six letters, so averylongname becomes AVERYL03; a count of
// 4194304 leaves one. Spaces, punctuation and non-ASCII letters drop out, and a name with nothing
// left, or standard input, becomes SHEET.
TEST(SheetTileNames, EightThreeCapitalsCutForTheNumberAndSortingInReadingOrder) {
  struct Case {
    std::string in;
    int number, count;
    SpriteFile format;
    std::string name;
  };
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
  // Padding with zeros is what keeps this order: FROGS010 sorts after FROGS002, whereas FROGS10
  // would sort before FROGS2.
  for (int n = 1; n <= 120; ++n) names.push_back(sheetTileName("frogs.png", n, 120, SpriteFile::spr));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

TEST_F(SheetTest, ASheetThatIsNoWholeNumberOfTilesIsRefusedNamingBoth) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  std::filesystem::create_directory(directory_ / "tiles");
  SheetOptions options;
  // Only the width is at fault: 12 is no multiple of 5, while 6 is one of 3.
  options.tileWidth = 5;
  options.tileHeight = 3;
  const auto none = [](const std::string&) {};
  EXPECT_EQ(failureOf([&] { cutSheet(path("frogs.png"), path("tiles"), options, none); }),
            path("frogs.png") + ": the sheet of 12 x 6 does not divide into tiles of 5 x 3");
  // The tile size now fits the sheet, so the next two refusals can come only from the destination.
  options.tileWidth = 4;
  write("file", "a file");
  EXPECT_EQ(failureOf([&] { cutSheet(path("frogs.png"), path("file"), options, none); }),
            path("file") + ": not a directory: the tiles go into a directory");
  EXPECT_EQ(failureOf([&] { cutSheet(path("frogs.png"), "-", options, none); }),
            "standard output: the tiles go into a directory, one file each");
  EXPECT_TRUE(std::filesystem::is_empty(directory_ / "tiles"));
}

TEST_F(SheetTest, TheFolderIsMadeWhenItIsMissing) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  // Both levels of new/tiles are missing. No format is given either, and the names below show that
  // SPR is then written.
  const Answer r = runCommand({"sheet", path("frogs.png"), path("new/tiles"), "--tile", "4x3"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(folder_.names("new/tiles"), (std::vector<std::string>{"FROGS1.SPR", "FROGS2.SPR", "FROGS3.SPR",
                                                                  "FROGS4.SPR", "FROGS5.SPR", "FROGS6.SPR"}));
}

// Two sheets whose names both shorten to FROGSHE: the second would replace the
// first one's tiles, which it did not write.
TEST_F(SheetTest, ATileNameWhereAFileIsAlreadyIsRefusedUnlessForced) {
  SpriteCells other = distinctCells();
  // The cells become 101 to 172, so each one, and with it each tile file, differs from the first
  // sheet's.
  for (std::uint8_t& cell : other.cells) cell = static_cast<std::uint8_t>(cell + 100);
  write("frogsheet1.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  write("frogsheet2.png", pngOfSprite(other, defaultPalette(), 1, std::nullopt));
  ASSERT_EQ(runCommand({"sheet", path("frogsheet1.png"), path("tiles"), "--tile", "4x3"}).status, 0);
  std::vector<std::string> first;
  for (int n = 1; n <= 6; ++n) first.push_back(read("tiles/FROGSHE" + std::to_string(n) + ".SPR"));
  struct Clash {
    std::vector<std::string> arguments;
    int status;
    std::string err;
    bool replaced;
  };
  // The forced run must come last, since it replaces the tiles that the two refused runs are
  // expected to leave unchanged.
  const std::vector<Clash> clashes = {
      {{"sheet", path("frogsheet2.png"), path("tiles"), "--tile", "4x3"}, 1,
       "varnoke-convert: " + path("tiles/FROGSHE1.SPR") +
           ": a file of this name is there already, and sheet does not replace it (--force does)\n",
       false},
      // The first sheet again is no exception: it is another run.
      {{"sheet", path("frogsheet1.png"), path("tiles"), "--tile", "4x3"}, 1,
       "varnoke-convert: " + path("tiles/FROGSHE1.SPR") +
           ": a file of this name is there already, and sheet does not replace it (--force does)\n",
       false},
      {{"sheet", path("frogsheet2.png"), path("tiles"), "--tile", "4x3", "--force"}, 0, "", true},
  };
  for (const Clash& c : clashes) {
    SCOPED_TRACE(c.arguments[1] + (c.arguments.size() > 5 ? " --force" : ""));
    const Answer r = runCommand(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    for (int n = 1; n <= 6; ++n) {
      // A tile must equal its remembered bytes exactly when the run was not to replace it, so one
      // comparison serves both outcomes.
      EXPECT_EQ(read("tiles/FROGSHE" + std::to_string(n) + ".SPR") == first[static_cast<std::size_t>(n - 1)],
                !c.replaced)
          << n;
    }
  }
  // Only the six tiles' files, and no temporary beside them.
  EXPECT_EQ(folder_.names("tiles").size(), 6u);
}

TEST_F(SheetTest, MoreThanTenThousandTilesNeedForce) {
  // 101 x 100 cells in 1 x 1 tiles: 10,100 files.
  write("huge.png", pngOfSprite(SpriteCells(101, 100), defaultPalette(), 1, std::nullopt));
  const Answer r = runCommand({"sheet", path("huge.png"), path("tiles"), "--tile", "1x1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "varnoke-convert: " + path("huge.png") +
                       ": the sheet cuts into 10100 tiles, more than 10000 files: --force writes them\n");
  // The refusal comes before the output folder is made, so nothing is left to clear away.
  EXPECT_FALSE(std::filesystem::exists(directory_ / "tiles"));
}

TEST_F(SheetTest, ARunOfSeveralHundredFilesShowsItsProgressOnATerminalOnly) {
  // 20 x 20 cells in 1 x 1 tiles: 400 files.
  write("many.png", pngOfSprite(SpriteCells(20, 20), defaultPalette(), 1, std::nullopt));
  const Answer terminal =
      runCommand({"sheet", path("many.png"), path("shown"), "--tile", "1x1"}, Terminals{false, true});
  EXPECT_EQ(terminal.status, 0);
  // Rewritten in place, ending with the whole count and a line end.
  EXPECT_TRUE(terminal.err.starts_with("\rvarnoke-convert: 4 of 400 files written")) << terminal.err;
  EXPECT_TRUE(terminal.err.ends_with("\rvarnoke-convert: 400 of 400 files written\n")) << terminal.err;
  // Updates return to the line's start with a carriage return; only the last one adds a line feed.
  EXPECT_EQ(std::count(terminal.err.begin(), terminal.err.end(), '\n'), 1);
  const Answer file = runCommand({"sheet", path("many.png"), path("quiet"), "--tile", "1x1"});
  EXPECT_EQ(file.status, 0);
  EXPECT_EQ(file.err, "");
  // A few files on a terminal show nothing either.
  write("few.png", pngOfSprite(SpriteCells(2, 2), defaultPalette(), 1, std::nullopt));
  EXPECT_EQ(runCommand({"sheet", path("few.png"), path("few"), "--tile", "1x1"}, Terminals{false, true}).err, "");
}

TEST_F(SheetTest, AFailurePartOfTheWayListsTheTilesWritten) {
  write("frogs.png", pngOfSprite(distinctCells(), defaultPalette(), 1, std::nullopt));
  // The disk is full when tile 3 is written.
  setFileFaultHook([](FileOperation operation, std::string_view name) {
    return operation == FileOperation::open && name.find("FROGS3") != std::string_view::npos ? 61 : 0;
  });
  const Answer r = runCommand({"sheet", path("frogs.png"), path("tiles"), "--tile", "4x3"});
  // The hook is emptied straight after the run, so that later file operations do not meet the
  // fault.
  setFileFaultHook({});
  EXPECT_EQ(r.status, convertFailedStatus);
  EXPECT_EQ(r.err, "varnoke-convert: " + path("tiles/FROGS3.SPR") + ": Disk full (error 61)\n" +
                       "varnoke-convert: written before the error: " + path("tiles/FROGS1.SPR") + ", " +
                       path("tiles/FROGS2.SPR") + "\n");
  // Beyond ten files, the first and the last with their count.
  setFileFaultHook([](FileOperation operation, std::string_view name) {
    return operation == FileOperation::open && name.find("FROGS13") != std::string_view::npos ? 61 : 0;
  });
  // Tiles of 1 x 1 make 72 files with two-digit numbers. Tile 13 fails after twelve are written,
  // which is past the ten that would be listed singly.
  const Answer many = runCommand({"sheet", path("frogs.png"), path("ones"), "--tile", "1x1"});
  setFileFaultHook({});
  EXPECT_EQ(many.err, "varnoke-convert: " + path("ones/FROGS13.SPR") + ": Disk full (error 61)\n" +
                          "varnoke-convert: written before the error: 12 files, " + path("ones/FROGS01.SPR") +
                          " to " + path("ones/FROGS12.SPR") + "\n");
  // The first run ended at the failed tile and did not go on to the next.
  EXPECT_FALSE(std::filesystem::exists(directory_ / "tiles/FROGS4.SPR"));
}

}  // namespace
