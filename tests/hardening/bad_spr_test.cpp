// SPR files that the save dialog never writes, loaded through the real load dialog:
// empty, one byte, 0 x 0, wider or higher than the grid, truncated at every length,
// with trailing bytes. None raises an error, none writes outside the grid, and every
// cell the file covers inside the grid gets its byte (0 past the end of the file).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/files/files.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"

namespace {

using caseNames::PrintTo;

// A sprite file: width, height and `cellBytes` cell bytes counting 1, 2, 3, ...
// (wrapping past 255 onto 1, never 0, so a cell that reads 0 was read past the end).
std::string sprFile(int width, int height, std::size_t cellBytes) {
  std::string bytes{static_cast<char>(width), static_cast<char>(height)};
  for (std::size_t i = 0; i < cellBytes; ++i) bytes += static_cast<char>(1 + i % 255);
  return bytes;
}

// The grid after loading `file` at offset (dx, dy): the byte at 2 + h*x + y (0 past
// the end) lands on cell (dx + x, dy + y) when that cell is inside the grid; every
// other cell keeps the start pattern.
std::vector<int> gridAfterLoading(const std::string& file, int dx, int dy) {
  std::vector<int> cells = patternGrid();
  const auto byteAt = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : 0; };
  const int width = byteAt(0), height = byteAt(1);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const int column = dx + x, row = dy + y;
      if (column >= gridSize || row >= gridSize) continue;
      cells[static_cast<std::size_t>(row * gridSize + column)] = byteAt(2 + static_cast<std::size_t>(height * x + y));
    }
  }
  return cells;
}

struct SprCase {
  const char* name;
  std::string file;
  std::vector<KeyCode> placementKeys;  // before the Return that ends the placement
  int dx, dy;                          // where the placement leaves the sprite
};

const std::vector<KeyCode> rightAndDown = {keys::right, keys::down};
const std::vector<KeyCode> none = {};

const SprCase sprCases[] = {
    {"ZeroBytes", "", rightAndDown, 1, 1},
    {"OneByte", std::string(1, '\x05'), rightAndDown, 1, 1},
    {"ZeroByZero", sprFile(0, 0, 4), rightAndDown, 1, 1},
    {"ZeroWide", sprFile(0, 7, 4), none, 0, 0},
    // Wider than the grid: the placement is cut to 32 columns and cannot move right,
    // the 33rd column of the file is read and dropped.
    {"ThirtyThreeByFive", sprFile(33, 5, 33 * 5), {keys::right, keys::down, keys::down}, 0, 2},
    {"FiveByThirtyThree", sprFile(5, 33, 5 * 33), {keys::down, keys::right}, 1, 0},
    {"TwoFiftyFiveSquare", sprFile(255, 255, 255 * 255), {keys::right, keys::down, keys::left, keys::up}, 0, 0},
    {"TwoFiftyFiveSquareShort", sprFile(255, 255, 40), none, 0, 0},
    {"ThirtyTwoByThirtyThree", sprFile(32, 33, 32 * 33), {keys::down}, 0, 0},
    {"TrailingBytes", sprFile(2, 2, 4) + std::string(20, '\x7f'), {keys::right, keys::right, keys::down}, 2, 1},
    {"WholeGridWithTrailingBytes", sprFile(32, 32, 1024) + "tail", none, 0, 0},
};

class BadSprFile : public HardeningRun, public ::testing::WithParamInterface<SprCase> {};

TEST_P(BadSprFile, LoadsInsideTheGridWithoutAnError) {
  const SprCase& c = GetParam();
  writeFile("ODD.SPR", c.file);
  Script script = loadScript("odd");
  for (const KeyCode& key : c.placementKeys) script.key(key);
  if (c.file.size() < 2 || c.file[0] != 32 || c.file[1] != 32) script.key(keys::enter);

  EXPECT_EQ(run(script), std::nullopt);

  EXPECT_EQ(host_.beeps, 0) << "an error panel came up";
  EXPECT_TRUE(gridIs(gridAfterLoading(c.file, c.dx, c.dy)));
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"ODD.SPR"});
  EXPECT_EQ(readFile("ODD.SPR"), c.file);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSprFile, ::testing::ValuesIn(sprCases),
                         [](const auto& param) { return std::string(param.param.name); });

using TruncatedSprFile = HardeningRun;

// A 3 x 2 sprite placed one cell right and down, cut after every length from 0 to
// its full 8 bytes: the cells that the file still holds load, the others read 0; a
// file too short for its header reads width or height 0 and changes nothing.
TEST_F(TruncatedSprFile, EveryLengthLoadsWhatIsThereAndZerosForTheRest) {
  const std::string whole = sprFile(3, 2, 6);
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE("file cut after " + std::to_string(length) + " bytes");
    startOver();
    const std::string file = whole.substr(0, length);
    writeFile("CUT.SPR", file);
    EXPECT_EQ(run(loadScript("CUT").key(keys::right).key(keys::down).key(keys::enter)), std::nullopt);
    EXPECT_EQ(host_.beeps, 0);
    EXPECT_TRUE(gridIs(gridAfterLoading(file, 1, 1)));
    EXPECT_FALSE(fileIsOpen(1));
  }
}

}  // namespace
