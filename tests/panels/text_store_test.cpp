// Tests of the text store: the table's shape, its labels and its read cursor, and
// its error rows against the platform's messages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"
#include "support/headless_test.h"
#include "support/merge_file_text.h"
#include "support/program_run.h"
#include "support/recorded_errors.h"
#include "support/screen_text.h"

namespace {

class TextStoreTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setErrorHandler(recordAndResume);
  }
};

struct TableLine {
  std::optional<std::int16_t> code;
  std::string text;
};

constexpr int firstErrorRow = 183;
constexpr int lastErrorRow = 202;

// Reads the whole table from the start, checking that every line holds one text
// item, or an integer and a text item on the error table's rows.
std::vector<TableLine> readWholeTable() {
  std::vector<TableLine> lines;
  textStore::restart();
  for (int line = 1; line <= textStoreLines; ++line) {
    EXPECT_EQ(textStoreCursorLine(), line);
    EXPECT_EQ(textStoreCursorItem(), 0);
    TableLine read;
    if (line >= firstErrorRow && line <= lastErrorRow) {
      read.code = readInteger();
      EXPECT_EQ(textStoreCursorLine(), line) << "the message shares the code's line";
      EXPECT_EQ(textStoreCursorItem(), 1);
    }
    read.text = readString();
    lines.push_back(read);
  }
  return lines;
}

const std::string blank14(14, ' ');

TEST_F(TextStoreTest, TheTableHoldsAllLinesWithTheRightItems) {
  const std::vector<TableLine> lines = readWholeTable();
  EXPECT_EQ(textStoreCursorLine(), textStoreLines + 1);
  EXPECT_TRUE(raisedCodes.empty());
  ASSERT_EQ(lines.size(), 213u);

  for (int n = 1; n <= textStoreLines; ++n) {
    const std::string& text = lines[static_cast<std::size_t>(n - 1)].text;
    for (const char c : text) {
      EXPECT_TRUE(c >= 32 && c <= 126) << "line " << n << " has a character outside printable ASCII";
    }
    const bool panelLine = (n >= 1 && n <= 102) || (n >= 115 && n <= 182);
    if (panelLine) {
      EXPECT_EQ(text.size(), 14u) << "panel line " << n << ": \"" << text << "\"";
    }
  }
}

// The blocks the program names begin on the lines the table's layout gives them,
// and the store holds 213 lines.
TEST(TextStoreLayout, TheNamedLinesAndLabelsAreTheTablesOwn) {
  EXPECT_EQ(textStoreLines, 213);
  struct Named {
    const char* block;
    int line, expected;
  };
  const Named named[] = {
      {"help pages", textLine::helpPage1, 1},
      {"save panel 1", textLine::savePanel1, 69},
      {"save panel 2", textLine::savePanel2, 86},
      {"merge header", textLine::mergeHeader, 103},
      {"merge closing", textLine::mergeClosing, 114},
      {"load panel", textLine::loadPanel, 115},
      {"placement panel", textLine::placementPanel, 132},
      {"quit panel", textLine::quitPanel, 149},
      {"error panel", textLine::errorPanel, 166},
      {"error table", textLine::errorTable, 183},
      {"exit text", textLine::exitText, 203},
  };
  for (const Named& n : named) EXPECT_EQ(n.line, n.expected) << n.block;
  EXPECT_EQ(textLabel::savePanels, 1000);
  EXPECT_EQ(textLabel::loadPanels, 1010);
  EXPECT_EQ(textLabel::quitPanel, 1020);
  EXPECT_EQ(textLabel::errorPanel, 2000);
  EXPECT_EQ(textLabel::exitText, 3000);
}

// The panels stand 17 lines apart (their width is checked above): the help pages
// end with their page's "nof4 F1=More.." row, and every dialog panel opens with an
// empty row and its title.
TEST_F(TextStoreTest, PanelsStandSeventeenLinesApartWithTheirTitles) {
  const std::vector<TableLine> lines = readWholeTable();
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)].text; };
  for (int page = 1; page <= 4; ++page) {
    EXPECT_EQ(line(17 * page), std::to_string(page) + "of4 F1=More..") << "help page " << page;
  }
  struct Panel {
    int firstLine;
    const char* title;
  };
  const Panel panels[] = {{69, "    save      "},  {86, "    save      "},  {115, "  load .SPR   "},
                          {132, "    load      "}, {149, "    quit      "}, {166, "error occured "}};
  for (const Panel& p : panels) {
    EXPECT_EQ(line(p.firstLine), blank14) << "panel at line " << p.firstLine;
    EXPECT_EQ(line(p.firstLine + 1), p.title) << "panel at line " << p.firstLine;
  }
}

TEST_F(TextStoreTest, MergeFileHeaderAndClosingLine) {
  const std::vector<TableLine> lines = readWholeTable();
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)].text; };
  const std::string rule = "'" + std::string(41, '*');
  EXPECT_EQ(line(103), "");
  EXPECT_EQ(line(104), rule);
  for (int n = 105; n <= 110; ++n) {
    EXPECT_EQ(line(n).size(), 42u) << "line " << n;
    EXPECT_EQ(line(n).substr(0, 3), "'* ") << "line " << n;
    EXPECT_EQ(line(n).back(), '*') << "line " << n;
  }
  EXPECT_EQ(line(111), rule);
  EXPECT_EQ(line(112), "");
  EXPECT_EQ(line(113).substr(0, 2), "' ");
  EXPECT_EQ(line(113).size(), 73u);
  EXPECT_EQ(line(114), rule);
  // The lines every merge file carries, as the merge file's tests expect them.
  ASSERT_EQ(mergeHeader().size(), 11u);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(line(103 + i), mergeHeader()[static_cast<std::size_t>(i)]) << "line " << 103 + i;
  EXPECT_EQ(line(114), mergeClosing());
}

// The error panel's table and the platform's messages (the fatal report's) are two
// tables of one set of messages: every code of the panel's rows but the last, the
// "Internal error" row that ends every lookup, has the same message in both, and a
// code the platform has no message for is an "Unprintable error".
TEST_F(TextStoreTest, ThePanelsErrorRowsAndThePlatformsMessagesAgree) {
  const std::vector<TableLine> lines = readWholeTable();
  const TableLine& last = lines[static_cast<std::size_t>(lastErrorRow - 1)];
  EXPECT_EQ(last.text, "Internal error");
  std::vector<int> codes;
  for (int n = firstErrorRow; n < lastErrorRow; ++n) {
    const TableLine& line = lines[static_cast<std::size_t>(n - 1)];
    ASSERT_TRUE(line.code.has_value()) << "line " << n;
    EXPECT_EQ(errorMessage(*line.code), line.text) << "code " << *line.code << " on line " << n;
    codes.push_back(*line.code);
  }
  EXPECT_EQ(codes.size(), 19u);
  for (const int unknown : {1, 3, 51, 100, 255}) EXPECT_EQ(errorMessage(unknown), "Unprintable error") << unknown;
}

TEST_F(TextStoreTest, ExitTextIsTheLastElevenLines) {
  const std::vector<TableLine> lines = readWholeTable();
  std::vector<std::string> exitText;
  for (int n = 203; n <= textStoreLines; ++n) exitText.push_back(lines[static_cast<std::size_t>(n - 1)].text);
  ASSERT_EQ(exitText.size(), 11u);
  expectExitText(exitText);  // as the exit screen shows it
  EXPECT_EQ(exitText[1], std::string(20, '~'));
  for (std::size_t i = 3; i <= 6; ++i) EXPECT_GT(exitText[i].size(), 12u) << "address line " << i - 2;
  for (std::size_t i = 4; i <= 6; ++i) EXPECT_NE(exitText[i][12], ' ') << "address line " << i - 2;
}

// Each restart with what its readers take: `texts` text reads, then `rows` error
// table rows (an integer and a text each). The cursor must end on `endLine`.
struct RestartCase {
  int label;  // 0: restart
  int firstLine;
  int texts;
  int rows;
  int endLine;
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << "label " << c.label; }

class RestartRun : public TextStoreTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartRun, ReadsItsBlockAndStaysInsideTheTable) {
  const RestartCase& run = GetParam();
  seekLine(100);
  if (run.label == 0) {
    textStore::restart();
  } else {
    restartAt(run.label);
  }
  EXPECT_EQ(textStoreCursorLine(), run.firstLine);
  EXPECT_EQ(textStoreCursorItem(), 0);
  for (int i = 0; i < run.texts; ++i) readString();
  for (int i = 0; i < run.rows; ++i) {
    readInteger();
    readString();
  }
  EXPECT_EQ(textStoreCursorLine(), run.endLine);
  EXPECT_TRUE(raisedCodes.empty()) << "first code raised: " << raisedCodes.front();
}

INSTANTIATE_TEST_SUITE_P(EveryRestart, RestartRun,
                         ::testing::Values(RestartCase{0, 1, 68, 0, 69},            // four help pages
                                           RestartCase{1000, 69, 46, 0, 115},       // save panels, header
                                           RestartCase{1010, 115, 34, 0, 149},      // load, placement
                                           RestartCase{1020, 149, 17, 0, 166},      // quit panel
                                           RestartCase{2000, 166, 17, 20, 203},     // error panel, table
                                           RestartCase{3000, 203, 11, 0, 214}));    // exit text, the end

TEST_F(TextStoreTest, TheFirstReadAfterStartTakesLineOne) {
  EXPECT_EQ(readString(), "  Varnoke v1  ");
  EXPECT_EQ(textStoreCursorLine(), 2);
}

TEST_F(TextStoreTest, SaveRestartServesThePanelsThenTheHeader) {
  restartAt(1000);
  for (int i = 0; i < 34; ++i) readString();
  std::vector<std::string> header;
  for (int i = 0; i < 11; ++i) header.push_back(readString());
  EXPECT_EQ(header[0], "");
  EXPECT_EQ(header[1], "'" + std::string(41, '*'));
  EXPECT_EQ(header[9], "");
  EXPECT_EQ(header[10].substr(0, 21), "' The first statement");
  EXPECT_EQ(readString(), "'" + std::string(41, '*'));
  EXPECT_EQ(textStoreCursorLine(), 115);
}

TEST_F(TextStoreTest, ErrorRowsReadAsIntegerThenMessage) {
  restartAt(2000);
  for (int i = 0; i < 17; ++i) readString();
  EXPECT_EQ(readInteger(), 52);
  EXPECT_EQ(textStoreCursorLine(), 183);
  EXPECT_EQ(textStoreCursorItem(), 1);
  EXPECT_EQ(readString(), "Bad file name or number");
  EXPECT_EQ(readInteger(), 53);
  EXPECT_EQ(textStoreCursorLine(), 184);
  EXPECT_TRUE(raisedCodes.empty());
}

TEST_F(TextStoreTest, AfterTheLastErrorRowTheExitTextFollows) {
  seekLine(lastErrorRow);
  EXPECT_EQ(readInteger(), 51);
  EXPECT_EQ(readString(), "Internal error");
  EXPECT_EQ(textStoreCursorLine(), 203);
  EXPECT_EQ(readString().substr(0, 7), "VARNOKE");
}

TEST_F(TextStoreTest, ReadingPastTheEndRaisesFourAndLeavesTheCursor) {
  seekLine(textStoreLines);
  EXPECT_EQ(readString(), "");
  EXPECT_TRUE(raisedCodes.empty());

  EXPECT_EQ(readString(), "");
  EXPECT_EQ(raisedCodes, std::vector<int>{4});
  EXPECT_EQ(textStoreCursorLine(), textStoreLines + 1);
  EXPECT_EQ(textStoreCursorItem(), 0);

  EXPECT_EQ(readInteger(), 0);
  EXPECT_EQ(raisedCodes, (std::vector<int>{4, 4}));
  EXPECT_EQ(textStoreCursorLine(), textStoreLines + 1);

  textStore::restart();
  EXPECT_EQ(readString(), "  Varnoke v1  ");
}

TEST_F(TextStoreTest, ARetriedReadPastTheEndFailsAgain) {
  setErrorHandler(recordAndReply);
  errorReplies.retries = 2;
  restartAt(3000);
  for (int i = 0; i < 11; ++i) readString();
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_EQ(readString(), "");
  EXPECT_EQ(raisedCodes, (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(textStoreCursorLine(), textStoreLines + 1);
}

TEST_F(TextStoreTest, AnIntegerReadOnATextItemFailsWithoutMoving) {
  seekLine(10);
  EXPECT_EQ(readInteger(), 0);
  EXPECT_EQ(raisedCodes, std::vector<int>{2});
  EXPECT_EQ(textStoreCursorLine(), 10);
  EXPECT_EQ(textStoreCursorItem(), 0);
  EXPECT_EQ(readString(), blank14);
}

TEST_F(TextStoreTest, BadLabelsAndLinesRaiseFiveAndLeaveTheCursor) {
  seekLine(50);
  for (const int label : {0, 999, 1005, 4000}) {
    raisedCodes.clear();
    restartAt(label);
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << "label " << label;
    EXPECT_EQ(textStoreCursorLine(), 50) << "label " << label;
  }
  for (const int line : {0, -1, textStoreLines + 1}) {
    raisedCodes.clear();
    seekLine(line);
    EXPECT_EQ(raisedCodes, std::vector<int>{5}) << "line " << line;
    EXPECT_EQ(textStoreCursorLine(), 50) << "line " << line;
  }
}

}  // namespace
