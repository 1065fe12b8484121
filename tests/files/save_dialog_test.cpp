// The save dialog: narrowing the selection, its outline, the format choice, the
// file-name prompt, and that no way out leaves a trace on the grid.
#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"
#include "support/dialog_fixture.h"

namespace {

using caseNames::PrintTo;

// The SPR file that a selection of the grid gives: width, height, then the cells
// column by column (the byte at 2 + h*x + y is cell (left + x, top + y)).
std::vector<std::uint8_t> sprOf(int left, int top, int right, int bottom) {
  // The right and bottom edges are exclusive, so the differences are the width and height, at most
  // 32 each and within one byte. The area from (31, 0) to (32, 32) gives 1, 32 and then the 32
  // cells of column 31, 34 bytes in all.
  std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(right - left),
                                     static_cast<std::uint8_t>(bottom - top)};
  for (int x = left; x < right; ++x) {
    for (int y = top; y < bottom; ++y) bytes.push_back(static_cast<std::uint8_t>(editor.spriteGrid.at(x, y)));
  }
  return bytes;
}

class SaveDialogTest : public DialogTest {};

struct SelectionCase {
  const char* name;
  Script keys;  // after F2, up to the Return that confirms the area
  int left, top, right, bottom;
};

class ArrowKeys : public SaveDialogTest, public ::testing::WithParamInterface<SelectionCase> {};

// The selection is judged by the file it produces, not by the dialog's own state: Return confirms
// the area, F6 picks the format, and the name sel without a point becomes SEL.SPR. A wrong edge
// shows in the width or height byte or in the cells that follow.
TEST_P(ArrowKeys, NarrowOneEdgeEachAndNeverToNothing) {
  const SelectionCase& c = GetParam();
  Script script = Script().key(keys::f2);
  script.then(c.keys);
  run(script.key(keys::enter).key(keys::f6).line("sel"));
  EXPECT_EQ(fileBytes("SEL.SPR"), sprOf(c.left, c.top, c.right, c.bottom));
}

// Right and Down move the left and top edges, Left and Up the right and bottom ones, one cell per
// key. Three Rights, four Downs, five Lefts and six Ups turn 0, 0, 32, 32 into 3, 4, 27, 26. A key
// that would leave no column or row is ignored, so 40 Rights stop at a left edge of 31.
INSTANTIATE_TEST_SUITE_P(
    SaveDialog, ArrowKeys,
    ::testing::Values(
        SelectionCase{"Return at once saves the whole grid", Script(), 0, 0, 32, 32},
        SelectionCase{"31 Rights leave column 31", Script().key(keys::right, 31), 31, 0, 32, 32},
        SelectionCase{"a 32nd Right is ignored", Script().key(keys::right, 32), 31, 0, 32, 32},
        SelectionCase{"after 31 Rights Left is ignored", Script().key(keys::right, 31).key(keys::left), 31, 0, 32,
                      32},
        SelectionCase{"Lefts beyond 31 leave column 0", Script().key(keys::left, 33), 0, 0, 1, 32},
        SelectionCase{"31 Downs leave row 31, then Up is ignored", Script().key(keys::down, 31).key(keys::up), 0,
                      31, 32, 32},
        SelectionCase{"31 Ups leave row 0", Script().key(keys::up, 31).key(keys::down), 0, 0, 32, 1},
        SelectionCase{"each arrow moves its own edge inward",
                      Script().key(keys::right, 3).key(keys::down, 4).key(keys::left, 5).key(keys::up, 6), 3, 4,
                      27, 26},
        SelectionCase{"one cell at (31, 31)", Script().key(keys::right, 40).key(keys::down, 40), 31, 31, 32, 32},
        SelectionCase{"other keys change nothing",
                      Script().key(keys::right).key(keys::space).key(keys::f1).key(characterKey('a'))
                          .key(keys::home),
                      1, 0, 32, 32}));

TEST_F(SaveDialogTest, SecondStageTakesOnlyF5F6AndEsc) {
  // Arrows, Return, letters and F1 in the format choice neither narrow the
  // selection nor end the stage.
  run(Script()
          .key(keys::f2)
          .key(keys::right)
          .key(keys::enter)
          .key(keys::right)
          .key(keys::down)
          .key(keys::enter)
          .key(characterKey('q'))
          .key(keys::f1)
          .key(keys::f6)
          .line("two"));
  // Only the Right before the first Return counts. If the Right and Down after it counted too, the
  // area would start at (2, 1).
  EXPECT_EQ(fileBytes("TWO.SPR"), sprOf(1, 0, 32, 32));
}

struct OutlineCase {
  const char* name;
  Script keys;
  // The outline's corners in pixels from the grid's corner, six to a cell.
  int x1, y1, x2, y2;
};

class Outline : public SaveDialogTest, public ::testing::WithParamInterface<OutlineCase> {};

TEST_P(Outline, RunsOnTheGridLinesAroundTheSelection) {
  const OutlineCase& c = GetParam();
  Script script = Script().key(keys::f2);
  script.then(c.keys);
  run(script);  // the script ends inside the dialog
  EXPECT_TRUE(gridLinesShowOutline(c.x1, c.y1, c.x2, c.y2));
  // The outline belongs on the lines between the cells, so the cells themselves must still show
  // the grid's values.
  EXPECT_TRUE(screenShowsGrid());
}

// Two Rights and three Downs give 2 * 6 = 12 and 3 * 6 = 18; four Lefts and five Ups give (32 - 4)
// * 6 = 168 and (32 - 5) * 6 = 162. The last case stops after Return, which confirms the area but
// must keep its outline.
INSTANTIATE_TEST_SUITE_P(
    SaveDialog, Outline,
    ::testing::Values(
        OutlineCase{"the whole grid at the start", Script(), 0, 0, 192, 192},
        OutlineCase{"after one move of each edge",
                    Script().key(keys::right).key(keys::down).key(keys::left).key(keys::up), 6, 6, 186, 186},
        OutlineCase{"a rectangle inside",
                    Script().key(keys::right, 2).key(keys::down, 3).key(keys::left, 4).key(keys::up, 5), 12, 18,
                    168, 162},
        OutlineCase{"one cell at (31, 31)", Script().key(keys::right, 31).key(keys::down, 31), 186, 186, 192, 192},
        OutlineCase{"still there in the format choice", Script().key(keys::right, 5).key(keys::enter), 30, 0, 192,
                    192}));

struct ExitCase {
  const char* name;
  Script keys;
  std::vector<std::string> files;
};

class WayOut : public SaveDialogTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(WayOut, ErasesTheOutlineAndLeavesTheSprite) {
  const ExitCase& c = GetParam();
  const SpriteGrid before = editor.spriteGrid;
  Script script = Script().key(keys::f2);
  script.then(c.keys);
  run(script);  // the script ends in the edit loop after the dialog
  EXPECT_TRUE(gridLinesShowNoOutline());
  EXPECT_TRUE(screenShowsGrid());
  EXPECT_EQ(editor.spriteGrid.cells, before.cells);
  std::vector<std::string> written = filesInRoot();
  // Names are compared in upper case, so the case a file gets on disk does not matter. The cast to
  // unsigned char is needed because std::toupper is undefined for negative values other than EOF,
  // and a plain char can be negative.
  for (std::string& name : written) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  EXPECT_EQ(written, c.files);
  EXPECT_TRUE(raisedCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    SaveDialog, WayOut,
    ::testing::Values(
        ExitCase{"Esc at once", Script().key(keys::escape), {}},
        ExitCase{"Esc after narrowing", Script().key(keys::right, 4).key(keys::up, 2).key(keys::escape), {}},
        ExitCase{"Esc in the format choice", Script().key(keys::down, 3).key(keys::enter).key(keys::escape), {}},
        ExitCase{"a merge file", Script().key(keys::left, 7).key(keys::enter).key(keys::f5).line("M"), {"M"}},
        ExitCase{"an SPR file", Script().key(keys::right, 9).key(keys::enter).key(keys::f6).line("S"), {"S.SPR"}}));

struct PromptCase {
  KeyCode format;
  std::string label;  // as it shows from column 26 to 39
};

void PrintTo(const PromptCase& c, std::ostream* os) { *os << '"' << c.label << '"'; }

class Prompt : public SaveDialogTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(Prompt, ClearsThePanelBelowTheHeadingAndShowsTheFormat) {
  const PromptCase& c = GetParam();
  Script script = Script().key(keys::f2).key(keys::enter).key(c.format);
  script.type("AB");
  run(script);  // the script ends while the name is being typed
  EXPECT_EQ(screenText(7, 26, 14, 15), "    save      ");
  // The label is compared with its spaces, 14 characters for the 14 columns, so a remnant of
  // earlier text beside it fails too.
  EXPECT_EQ(screenText(9, 26, 14, 15), c.label);
  EXPECT_EQ(screenText(12, 26, 14, 15), "Enter Filename");
  EXPECT_EQ(screenText(14, 26, 2, 15), "AB");
  // Rows 12 and 14 are left out because they hold the prompt and the typed name. Text remaining in
  // the listed rows from the area stage or the format choice fails here.
  for (int row : {10, 11, 13, 15, 16, 17, 18, 19, 20, 21, 22}) {
    EXPECT_EQ(screenText(row, 26, 13, 15), std::string(13, ' ')) << "row " << row;
  }
  EXPECT_TRUE(raisedCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(SaveDialog, Prompt,
                         ::testing::Values(PromptCase{keys::f5, " BASIC MERGE  "},
                                           PromptCase{keys::f6, ".SPR(loadable)"}));

}  // namespace
