// The error panel while editing: its look, its three answers, and that no answer
// loses work or leaves a file behind, run whole with the file layer's faults.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "panels/side_panel.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "shell/startup.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"
#include "support/merge_file_text.h"
#include "support/program_run.h"

namespace {

using caseNames::PrintTo;

constexpr int panelInk = 15;
constexpr int helpInk = 8;

// F3 with a name that does not exist. The pump after Return finds nothing, so the
// panel's drop of a typed-ahead key takes no key of the script.
Script loadMissingFile() { return Script().key(keys::f3).line("NOSUCH").idle(); }
// F2, the whole grid, F5 and the name.
Script saveMergeFile(std::string_view name) {
  return Script().save(keys::f5, name);
}

// The merge file of the whole 32 x 32 grid whose top row begins with the cells
// 1, 2, 3 and 200 and is otherwise 0: 1028 block bytes, 257 as the count, word 0
// 8 * 32 + 65536 * 32, word 1 the four cells, then zero words up to index 257.
const std::vector<std::pair<int, int>> paintedCells = {{0, 1}, {1, 2}, {2, 3}, {3, 200}};

void paintGrid() {
  for (const auto& [x, value] : paintedCells) editor.spriteGrid.at(x, 0) = static_cast<std::int16_t>(value);
}

std::string expectedMergeFile() {
  std::vector<std::string> lines = {
      "DATA 257 ",
      "",
      "DATA 2097408 ",
      // 1 + 2 * 256 + 3 * 65536 + 200 * 16777216 - 4294967296
      "DATA-939326975 ",
  };
  for (int k = 2; k <= 257; ++k) lines.push_back("DATA 0 ");
  return mergeFileWith(lines);
}

using ErrorRecovery = ProgramRun;

// --- The panel -------------------------------------------------------------------

struct PanelCase {
  const char* name;
  int code;
  const char* numberText;  // at row 17 from column 36
  const char* message;
  int messageRow, messageColumn;
};

const PanelCase panelCases[] = {
    {"FileNotFound", 53, " 53 ", "File not found", 20, 26},
    {"FirstRow", 52, " 52 ", "Bad file name or number", 21, 1},
    {"DiskFull", 61, " 61 ", "Disk full", 20, 26},
    {"FifteenCharactersStay", 67, " 67 ", "Too many files", 20, 26},
    {"LongMessageWraps", 57, " 57 ", "Device I/O error", 21, 1},
    {"NextToLastRow", 76, " 76 ", "Path not found", 20, 26},
    {"OneDigitCode", 5, " 5 ", "Illegal function call", 21, 1},
    {"CodeWithoutRow", 4, " 4 ", "Internal error", 20, 26},
    {"CodeOfTheLastRow", 51, " 51 ", "Internal error", 20, 26},
    {"ThreeDigitCode", 255, " 255 ", "Internal error", 20, 26},
};

class ErrorPanel : public ProgramRun, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ErrorPanel, ShowsTheCodeAndItsMessage) {
  const PanelCase& c = GetParam();
  writeFile("SPRITE.SPR", std::string("\x20\x20", 2) + std::string(1024, '\0'));
  CountedFault fault{FileOperation::open, 1, c.code};
  installFault(fault);

  EXPECT_EQ(run(Script().key(keys::f3).line("SPRITE").idle()), std::nullopt);

  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(screenText(7, 26, 14), "error occured ");
  EXPECT_EQ(screenText(10, 26, 14), " to retry,    ");
  EXPECT_EQ(inkAttribute(6, 26, 14), -1);
  EXPECT_EQ(inkAttribute(7, 26, 14), panelInk);
  EXPECT_EQ(inkAttribute(17, 26, 14), panelInk);
  const std::string number = c.numberText;
  EXPECT_EQ(screenText(17, 26, 10 + static_cast<int>(number.size())), "error code" + number);

  const std::string message = c.message;
  const int length = static_cast<int>(message.size());
  EXPECT_EQ(screenText(c.messageRow, c.messageColumn, length), message);
  EXPECT_EQ(inkAttribute(c.messageRow, c.messageColumn, length), panelInk);
  EXPECT_EQ(textCursor().row, c.messageRow + 1);
  EXPECT_EQ(textCursor().column, 1);
  if (c.messageRow == 21) {
    // A message too long for the panel's row leaves that row as the panel drew it.
    EXPECT_EQ(screenText(20, 26, 14), std::string(14, ' '));
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorPanel, ::testing::ValuesIn(panelCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ErrorRecovery, MissingFileOnLoadShowsFileNotFound) {
  EXPECT_EQ(run(loadMissingFile()), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(screenText(17, 26, 14), "error code 53 ");
  EXPECT_EQ(inkAttribute(17, 36, 4), panelInk);
  EXPECT_EQ(screenText(20, 26, 14), "File not found");
  EXPECT_EQ(inkAttribute(20, 26, 14), panelInk);
  EXPECT_TRUE(fileNames().empty());  // the existence test created nothing
}

TEST_F(ErrorRecovery, OtherKeysDoNothingOnThePanel) {
  paintGrid();
  EXPECT_EQ(run(loadMissingFile()), std::nullopt);
  const std::vector<std::uint8_t> panelShown(screenPixels(), screenPixels() + screenWidth * screenHeight);

  startAgain();
  paintGrid();
  Script script = loadMissingFile();
  for (const KeyCode& k : {keys::up, keys::down, keys::left, keys::right, keys::f1, keys::f2, keys::f3,
                           keys::f5, keys::f6, keys::f7, keys::tab, keys::backspace, keys::ctrlEnter,
                           keys::ctrlLeft, keys::altUp, keys::home, characterKey('a'), characterKey('Q'),
                           characterKey('1'), extendedKey(13), extendedKey(27), extendedKey(32)}) {
    script.key(k);
  }
  EXPECT_EQ(run(script), std::nullopt);
  EXPECT_TRUE(host_.scriptDone());
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_TRUE(host_.tones.empty());
  EXPECT_EQ(sidePanel.helpPage, 4);
  for (const auto& [x, value] : paintedCells) EXPECT_EQ(editor.spriteGrid.at(x, 0), value);
  const std::vector<std::uint8_t> afterKeys(screenPixels(), screenPixels() + screenWidth * screenHeight);
  EXPECT_TRUE(afterKeys == panelShown) << "the keys changed the screen";
}

TEST_F(ErrorRecovery, SpaceWhileTheFaultPersistsBringsThePanelBack) {
  EXPECT_EQ(run(loadMissingFile().key(keys::space).idle()), std::nullopt);
  EXPECT_EQ(host_.beeps, 6);
  EXPECT_EQ(sidePanel.helpPage, 4);
  EXPECT_EQ(screenText(7, 26, 14), "error occured ");
  EXPECT_EQ(inkAttribute(7, 26, 14), panelInk);
  EXPECT_EQ(screenText(20, 26, 14), "File not found");
}

TEST_F(ErrorRecovery, AfterARetriedLoadThePanelShowsPageOne) {
  // The retried open succeeds this time, and the load runs to its end.
  writeFile("FULL.SPR", std::string("\x20\x20", 2) + std::string(1024, '\x07'));
  CountedFault fault{FileOperation::open, 1, 70};
  installFault(fault);
  EXPECT_EQ(run(Script().key(keys::f3).line("FULL").idle().key(keys::space)), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(editor.spriteGrid.at(31, 31), 7);
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(screenText(6, 26, 14), "  Varnoke v1  ");
  EXPECT_EQ(screenText(22, 26, 14), "1of4 F1=More..");
  EXPECT_EQ(inkAttribute(6, 26, 14), helpInk);
  EXPECT_FALSE(fileIsOpen(1));
}

TEST_F(ErrorRecovery, AfterARetriedSaveF1ShowsPageTwo) {
  CountedFault fault{FileOperation::write, 3, 61};
  installFault(fault);
  EXPECT_EQ(run(saveMergeFile("SPRITE").idle().key(keys::space).key(keys::f1)), std::nullopt);
  EXPECT_EQ(fault.failed, 1);
  EXPECT_EQ(sidePanel.helpPage, 2);
  EXPECT_EQ(screenText(7, 26, 14), " Hold CTRL    ");
  EXPECT_EQ(screenText(22, 26, 14), "2of4 F1=More..");
  EXPECT_EQ(inkAttribute(7, 26, 14), helpInk);
}

TEST_F(ErrorRecovery, ReturnGoesBackToAFreshEditScreenKeepingTheSprite) {
  editor.spriteGrid.at(5, 7) = 123;
  // Move the cursor and change the draw attribute before the failing load.
  Script script = Script().key(keys::right).key(keys::down).key(keys::ctrlRight).key(keys::ctrlRight);
  script.then(loadMissingFile()).key(keys::enter);
  EXPECT_EQ(run(script), std::nullopt);

  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(editor.cursorX, 0);
  EXPECT_EQ(editor.cursorY, 0);
  EXPECT_EQ(editor.drawAttribute, 2);
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(screenText(6, 26, 14), "  Varnoke v1  ");
  EXPECT_EQ(screenText(20, 26, 14), " lines.       ");  // page 1's fifteenth line
  EXPECT_EQ(inkAttribute(20, 26, 14), helpInk);
  EXPECT_EQ(editor.spriteGrid.at(5, 7), 123);
  EXPECT_EQ(pixelAt(6 * 5 + 3, 6 * 7 + 3), 123);  // the cell, drawn again
  EXPECT_EQ(pixelAt(195 + 5, 1 + 7), 123);        // and its preview pixel
  EXPECT_FALSE(fileIsOpen(1));
}

TEST_F(ErrorRecovery, ReturnRepaintsTheGridUnderAWrappedMessage) {
  CountedFault fault{FileOperation::open, 1, 57};
  installFault(fault);
  writeFile("SPRITE.SPR", std::string("\x20\x20", 2) + std::string(1024, '\0'));
  EXPECT_EQ(run(Script().key(keys::f3).line("SPRITE").idle()), std::nullopt);
  ASSERT_EQ(screenText(21, 1, 16), "Device I/O error");

  startAgain();
  fault = CountedFault{FileOperation::open, 1, 57};
  installFault(fault);
  EXPECT_EQ(run(Script().key(keys::f3).line("SPRITE").idle().key(keys::enter)), std::nullopt);
  // Text row 21 is pixel rows 160..167: grid cells of row 26 and their grid lines.
  // Pixel row 160 runs through the cells of grid row 26 (6 * 26 + 1 .. 6 * 26 + 5).
  for (int x = 0; x < 16 * 8; ++x) {
    EXPECT_EQ(pixelAt(x, 160), x % 6 == 0 ? 8 : 0) << "x=" << x;
  }
}

TEST_F(ErrorRecovery, KeyTypedAheadOfThePanelIsDropped) {
  // Esc typed ahead together with the Return that ends the name: the panel drops
  // it, and the Return after it goes back to edit mode.
  Script script = Script().key(keys::f3).type("NOSUCH").typedAhead({keys::enter, keys::escape});
  script.key(keys::enter);
  EXPECT_EQ(run(script), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(screenMode(), ScreenMode::graphics);
}

TEST_F(ErrorRecovery, EscOnThePanelEndsThroughTheExitTextWithoutAsking) {
  EXPECT_EQ(run(loadMissingFile().key(keys::escape)), 0);
  const auto lines = terminalLines(host_.terminal);
  ASSERT_EQ(lines.size(), 11u) << host_.terminal;
  expectExitText(lines);
  EXPECT_EQ(screenMode(), ScreenMode::text);
  EXPECT_FALSE(host_.graphicsOpen);
}

// --- No lost work ------------------------------------------------------------

const std::string earlierFile = "an earlier file of that name\r\n";

struct SaveFault {
  const char* name;
  FileOperation failing;
  int nth;
};

class FullDiskOnSave : public ProgramRun, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FullDiskOnSave, ReturnLeavesTheEarlierFileAndTheNextSaveWorks) {
  paintGrid();
  writeFile("SPRITE", earlierFile);
  CountedFault fault{GetParam().failing, GetParam().nth, 61};
  installFault(fault);

  Script script = saveMergeFile("SPRITE").idle().key(keys::enter);
  script.then(saveMergeFile("OTHER"));
  EXPECT_EQ(run(script), std::nullopt);

  EXPECT_EQ(fault.failed, 1);
  EXPECT_EQ(host_.beeps, 3);  // the second save raised nothing, 55 included
  EXPECT_EQ(readFile("SPRITE"), earlierFile);
  EXPECT_EQ(fileNames(), (std::vector<std::string>{"OTHER", "SPRITE"}));  // no temporary
  EXPECT_EQ(readFile("OTHER"), expectedMergeFile());
  EXPECT_FALSE(fileIsOpen(1));
}

TEST_P(FullDiskOnSave, SpaceAfterTheFaultClearsWritesTheWholeFile) {
  paintGrid();
  writeFile("SPRITE", earlierFile);
  CountedFault fault{GetParam().failing, GetParam().nth, 61};
  installFault(fault);

  EXPECT_EQ(run(saveMergeFile("SPRITE").idle().key(keys::space)), std::nullopt);

  EXPECT_EQ(fault.failed, 1);
  EXPECT_EQ(host_.beeps, 3);
  EXPECT_EQ(readFile("SPRITE"), expectedMergeFile());
  EXPECT_EQ(fileNames(), std::vector<std::string>{"SPRITE"});
  // After the save the panel shows help page 1, not the texts behind the header.
  EXPECT_EQ(sidePanel.helpPage, 1);
  EXPECT_EQ(screenText(6, 26, 14), "  Varnoke v1  ");
  EXPECT_EQ(screenText(22, 26, 14), "1of4 F1=More..");
}

// The file is written one text at a time: the eleven header lines, "DATA" and the
// count, the empty line, "DATA" and each of the 258 words, the closing line.
const SaveFault saveFaults[] = {
    {"FirstHeaderLine", FileOperation::write, 1},
    {"InsideTheHeader", FileOperation::write, 5},
    {"CountKeyword", FileOperation::write, 12},
    {"CountNumber", FileOperation::write, 13},
    {"EmptyLine", FileOperation::write, 14},
    {"FirstWord", FileOperation::write, 16},
    {"ClosingLine", FileOperation::write, 531},
    {"Close", FileOperation::close, 1},
};

INSTANTIATE_TEST_SUITE_P(Faults, FullDiskOnSave, ::testing::ValuesIn(saveFaults),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ErrorRecovery, UndisturbedSaveGivesTheSameFile) {
  paintGrid();
  EXPECT_EQ(run(saveMergeFile("SPRITE").then(saveMergeFile("SPRITE2"))), std::nullopt);
  EXPECT_EQ(host_.beeps, 0);
  EXPECT_EQ(readFile("SPRITE"), expectedMergeFile());
  EXPECT_EQ(readFile("SPRITE2"), expectedMergeFile());
}

// A 2 x 2 sprite, stored column by column: cells (0,0)=1, (0,1)=3, (1,0)=2, (1,1)=4.
const std::string smallSprite = std::string("\x02\x02\x01\x03\x02\x04", 6);

class RetriedLoad : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(RetriedLoad, StillShowsThePlacementPanelAndLoads) {
  writeFile("SMALL.SPR", smallSprite);
  // The existence test's open, or the open for reading.
  CountedFault fault{FileOperation::open, GetParam(), 70};
  installFault(fault);
  const Script toPlacement = Script().key(keys::f3).line("SMALL").idle().key(keys::space);

  EXPECT_EQ(run(toPlacement), std::nullopt);
  EXPECT_EQ(fault.failed, 1);
  EXPECT_EQ(screenText(7, 26, 14), "    load      ");
  EXPECT_EQ(screenText(9, 26, 14), " Use cursor   ");
  EXPECT_EQ(screenText(15, 26, 14), " return.      ");
  EXPECT_EQ(screenText(22, 26, 14), std::string(14, ' '));

  startAgain();
  fault = CountedFault{FileOperation::open, GetParam(), 70};
  installFault(fault);
  EXPECT_EQ(run(Script(toPlacement).key(keys::enter)), std::nullopt);
  EXPECT_EQ(editor.spriteGrid.at(0, 0), 1);
  EXPECT_EQ(editor.spriteGrid.at(0, 1), 3);
  EXPECT_EQ(editor.spriteGrid.at(1, 0), 2);
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 4);
  EXPECT_EQ(editor.spriteGrid.at(2, 0), 0);
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(fileNames(), std::vector<std::string>{"SMALL.SPR"});
}

INSTANTIATE_TEST_SUITE_P(FailingOpen, RetriedLoad, ::testing::Values(1, 2));

TEST_F(ErrorRecovery, ReturnDuringALoadClosesItsFile) {
  writeFile("SMALL.SPR", smallSprite);
  // The read of the first byte fails: the random file is open at that moment.
  CountedFault fault{FileOperation::read, 1, 57};
  installFault(fault);
  Script script = Script().key(keys::f3).line("SMALL").idle().key(keys::enter);
  script.key(keys::f3).line("SMALL").key(keys::enter);
  EXPECT_EQ(run(script), std::nullopt);
  EXPECT_EQ(host_.beeps, 3);  // no 55 on the second load
  EXPECT_EQ(editor.spriteGrid.at(1, 1), 4);
  EXPECT_FALSE(fileIsOpen(1));
}

}  // namespace
