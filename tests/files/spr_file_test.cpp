// The SPR file: the name rule, the bytes written for a selection, and files read
// back by the load dialog under the names the rule gives.
#include <gtest/gtest.h>

#include "files/spr_file.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"
#include "support/dialog_fixture.h"

namespace {

using caseNames::PrintTo;

// The point may stand anywhere in what was typed, even in a directory part: SUB.DIR/FROG and
// ../FROG stay as they are, and so does FROG. with its point at the end. Otherwise .SPR is added
// and the typed case kept, so an empty name gives just .SPR.
TEST(SprFileName, AddsTheExtensionOnlyWhenThereIsNoPointAnywhere) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"FROG", "FROG.SPR"},     {"frog", "frog.SPR"},         {"FROG.", "FROG."},
      {"FROG.PIC", "FROG.PIC"}, {"", ".SPR"},                 {"A B", "A B.SPR"},
      {"../FROG", "../FROG"},   {"..\\FROG", "..\\FROG"},     {"SUB.DIR/FROG", "SUB.DIR/FROG"},
  };
  for (const auto& [typed, name] : cases) EXPECT_EQ(sprFileName(typed), name) << '"' << typed << '"';
}

class SprFileTest : public DialogTest {
 protected:
  // Goes through the whole dialog with F6 as the format. Right and bottom are exclusive: 13, 17,
  // 14, 18 saves the one cell (13, 17).
  void saveSpr(int left, int top, int right, int bottom, std::string_view name) {
    run(Script().save(keys::f6, name, left, top, right, bottom));
  }
  // A file made through the file service, so that it has the name the service gives it.
  void makeFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    openFile(name, 1, FileMode::output);
    // Each byte goes out as a string built with a count of one, so a byte of 0 is still one
    // character and does not end the text.
    for (std::uint8_t b : bytes) writeText(1, std::string(1, static_cast<char>(b)), false);
    closeFile(1);
  }
};

struct SprCase {
  const char* name;
  std::vector<Cell> cells;
  int left, top, right, bottom;
  // The expected file in full, size first. For the 2 x 2 case, 1 and 2 in the upper row and 3 and
  // 4 in the lower give 2, 2, 1, 3, 2, 4: down the left column, then down the right.
  std::vector<std::uint8_t> bytes;
};

class SprSelection : public SprFileTest, public ::testing::WithParamInterface<SprCase> {};

TEST_P(SprSelection, IsWrittenColumnByColumn) {
  const SprCase& c = GetParam();
  paint(c.cells);
  saveSpr(c.left, c.top, c.right, c.bottom, "CASE");
  EXPECT_EQ(fileBytes("CASE.SPR"), c.bytes);
  EXPECT_TRUE(raisedCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    SprFile, SprSelection,
    ::testing::Values(
        SprCase{"2 x 2 at the corner", {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}}, 0, 0, 2, 2, {2, 2, 1, 3, 2, 4}},
        SprCase{"1 x 1", {{13, 17, 99}}, 13, 17, 14, 18, {1, 1, 99}},
        SprCase{"2 x 3 inside the grid",
                {{8, 9, 1}, {9, 9, 2}, {8, 10, 3}, {9, 10, 4}, {8, 11, 5}, {9, 11, 6}},
                8,
                9,
                10,
                12,
                {2, 3, 1, 3, 5, 2, 4, 6}},
        SprCase{"line feed, carriage return and end-of-file bytes", {{5, 20, 10}, {6, 20, 13}, {7, 20, 26}}, 5, 20, 8,
                21, {3, 1, 10, 13, 26}},
        SprCase{"a column at the right edge", {{31, 0, 26}, {31, 1, 10}, {31, 2, 13}, {31, 3, 255}, {31, 4, 0}}, 31,
                0, 32, 5, {1, 5, 26, 10, 13, 255, 0}}));

TEST_F(SprFileTest, WholeGridIs1026BytesAndLoadsBackWithoutPlacement) {
  const SpriteGrid saved = editor.spriteGrid;
  saveSpr(0, 0, 32, 32, "whole");
  const std::vector<std::uint8_t> bytes = fileBytes("WHOLE.SPR");
  // Two size bytes and 32 * 32 cells. Stopping here on a wrong size keeps the indexing below
  // inside the vector.
  ASSERT_EQ(bytes.size(), 1026u);
  EXPECT_EQ(bytes[0], 32);
  EXPECT_EQ(bytes[1], 32);
  for (int x = 0; x < 32; ++x) {
    // Cell (1, 0) is at 2 + 32 = 34 and cell (31, 31) at 1025, the last byte.
    for (int y = 0; y < 32; ++y) ASSERT_EQ(bytes[static_cast<std::size_t>(2 + 32 * x + y)], saved.at(x, y));
  }
  // F5 of the edit loop clears the sprite; the load then needs no key after the name.
  run(Script().key(keys::f5).key(keys::f3).line("WHOLE"));
  EXPECT_EQ(editor.spriteGrid.cells, saved.cells);
  EXPECT_TRUE(screenShowsGrid());
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(SprFileTest, SpriteSavedAwayFromTheCornerLoadsAtTheCorner) {
  paint({{5, 20, 10}, {6, 20, 13}, {7, 20, 26}, {5, 21, 200}, {6, 21, 0}, {7, 21, 255}});
  saveSpr(5, 20, 8, 22, "bytes");
  // The file holds a size but no position, so the 3 x 2 sprite starts at the corner and the last
  // Return accepts it there.
  run(Script().key(keys::f5).key(keys::f3).line("bytes").key(keys::enter));
  // Every cell starts as 0, so the comparison covers the rest of the cleared grid as well: the
  // value from (5, 20) has to arrive at (0, 0), and nothing may reappear at its old place.
  SpriteGrid expected;
  expected.at(0, 0) = 10;
  expected.at(1, 0) = 13;
  expected.at(2, 0) = 26;
  expected.at(0, 1) = 200;
  expected.at(1, 1) = 0;
  expected.at(2, 1) = 255;
  EXPECT_EQ(editor.spriteGrid.cells, expected.cells);
  EXPECT_TRUE(raisedCodes.empty());
}

struct SaveNameCase {
  std::string typed, opens, doesNotOpen;
};

void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class SaveName : public SprFileTest, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, FollowsTheNameRule) {
  const SaveNameCase& c = GetParam();
  saveSpr(0, 0, 1, 1, c.typed);
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_EQ(filesInRoot().size(), 1u);
  EXPECT_TRUE(opens(c.opens));
  // The name that must not open shows whether the extension was added or left off: FROG has to
  // exist as FROG.SPR and not under the bare name.
  EXPECT_FALSE(opens(c.doesNotOpen));
}

INSTANTIATE_TEST_SUITE_P(SprFile, SaveName,
                         ::testing::Values(SaveNameCase{"FROG", "FROG.SPR", "FROG"},
                                           SaveNameCase{"FROG.", "FROG.", "FROG.SPR"},
                                           SaveNameCase{"FROG.PIC", "FROG.PIC", "FROG.SPR"}));

struct LoadNameCase {
  std::string stored, typed;
  bool loads;
};

void PrintTo(const LoadNameCase& c, std::ostream* os) { *os << '"' << c.typed << "\" for " << c.stored; }

class LoadName : public SprFileTest, public ::testing::WithParamInterface<LoadNameCase> {};

TEST_P(LoadName, FollowsTheNameRule) {
  const LoadNameCase& c = GetParam();
  makeFile(c.stored, {32, 32});  // a whole-grid sprite whose cells read as 0
  run(Script().key(keys::f3).line(c.typed));
  if (c.loads) {
    EXPECT_TRUE(raisedCodes.empty());
    EXPECT_EQ(editor.spriteGrid.cells, SpriteGrid{}.cells);
  } else {
    EXPECT_EQ(raisedCodes, std::vector<int>{53});
    // A load that finds no file must leave the grid alone, so the fixture's pattern is still
    // there.
    EXPECT_EQ(editor.spriteGrid.at(1, 0), patternAt(1, 0));
  }
  EXPECT_EQ(filesInRoot().size(), 1u);  // no file made under the typed name
}

// The rule is applied to the typed name before the file is looked up: frog becomes frog.SPR and
// finds FROG.SPR despite the case, while FROG. stays as typed and must not fall back to FROG.SPR.
INSTANTIATE_TEST_SUITE_P(SprFile, LoadName,
                         ::testing::Values(LoadNameCase{"FROG.SPR", "frog", true}, LoadNameCase{"FROG.", "FROG.", true},
                                           LoadNameCase{"FROG.PIC", "frog.pic", true},
                                           LoadNameCase{"FROG.SPR", "FROG.", false},
                                           LoadNameCase{"FROG.SPR", "FROG.PIC", false}));

}  // namespace
