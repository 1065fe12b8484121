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

TEST_F(TextStoreTest, PanelLandmarksStandOnTheirLines) {
  const std::vector<TableLine> lines = readWholeTable();
  struct Landmark {
    int line;
    const char* text;
  };
  const Landmark landmarks[] = {
      {1, "  Varnoke v1  "},  {2, "              "},  {17, "1of4 F1=More.."},
      {19, " Hold CTRL    "},  {34, "2of4 F1=More.."},  {36, " Use TAB to   "},
      {51, "3of4 F1=More.."},  {53, " F2 Save.     "},  {68, "4of4 F1=More.."},
      {69, "              "},  {70, "    save      "},  {77, " press return "},
      {87, "    save      "},  {96, " F6 ????.SPR, "},  {116, "  load .SPR   "},
      {119, "Enter filename"}, {133, "    load      "},  {141, " return.      "},
      {150, "    quit      "},  {152, " Press RETURN "},  {165, " January 1991 "},
      {167, "error occured "},  {169, " Press SPACE  "},  {177, "error code    "},
      {182, "              "},
  };
  for (const Landmark& l : landmarks) {
    EXPECT_EQ(lines[static_cast<std::size_t>(l.line - 1)].text, l.text) << "line " << l.line;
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
  EXPECT_EQ(line(105), "'* The data statements below have been   *");
  EXPECT_EQ(line(106), "'* created using `VarNoke v1', written   *");
  EXPECT_EQ(line(110), "'* statement (graphics).                 *");
  EXPECT_EQ(line(111), rule);
  EXPECT_EQ(line(112), "");
  EXPECT_EQ(line(113), "' The first statement is a count of how many statements are to follow -1.");
  EXPECT_EQ(line(113).size(), 73u);
  EXPECT_EQ(line(114), rule);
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
  auto line = [&](int n) { return lines[static_cast<std::size_t>(n - 1)].text; };
  EXPECT_EQ(line(203), "VARNOKE version 1.00       Date last modified: 16FEB1991");
  EXPECT_EQ(line(204), std::string(20, '~'));
  EXPECT_EQ(line(205), "Programmer: Rudovesko");
  EXPECT_EQ(line(206).substr(0, 12), "   Address: ");
  EXPECT_GT(line(206).size(), 12u);
  for (int n = 207; n <= 209; ++n) {
    ASSERT_GT(line(n).size(), 12u) << "line " << n;
    EXPECT_EQ(line(n).substr(0, 12), std::string(12, ' ')) << "line " << n;
    EXPECT_NE(line(n)[12], ' ') << "line " << n;
  }
  EXPECT_EQ(line(210), "");
  EXPECT_EQ(line(211), "Write for BUG reports, enhancement ideas, etc.");
  EXPECT_EQ(line(212), "");
  EXPECT_EQ(line(213), "");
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
