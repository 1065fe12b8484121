// The merge file: block size and word count, the file byte for byte through the
// save dialog, how a BASIC program reads it back, and a retried step.
#include <gtest/gtest.h>

#include <string>

#include "files/merge_file.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"
#include "support/counted_fault.h"
#include "support/dialog_fixture.h"

namespace {

using caseNames::PrintTo;

TEST(MergeFileSizes, BlockBytesAndWordCountRoundHalvesToEven) {
  struct SizeCase {
    int width, height, blockBytes, wordCount;
  };
  const std::vector<SizeCase> cases = {
      {1, 1, 5, 1},       // 1.25 down
      {1, 2, 6, 2},       // 1.5 up to the even 2
      {1, 3, 7, 2},       // 1.75 up
      {2, 2, 8, 2},       // exactly 2
      {3, 2, 10, 2},      // 2.5 down to the even 2
      {7, 1, 11, 3},      // 2.75 up
      {3, 3, 13, 3},      // 3.25 down
      {5, 2, 14, 4},      // 3.5 up to the even 4
      {2, 7, 18, 4},      // 4.5 down to the even 4
      {32, 1, 36, 9},     // a full row
      {31, 31, 965, 241}, // 241.25 down
      {32, 32, 1028, 257},
  };
  for (const SizeCase& c : cases) {
    // Placed at the bottom right corner: only the width and height count.
    const Selection s{static_cast<std::int16_t>(32 - c.width), static_cast<std::int16_t>(32 - c.height), 32, 32};
    EXPECT_EQ(blockBytes(s), c.blockBytes) << c.width << " x " << c.height;
    EXPECT_EQ(wordCount(s), c.wordCount) << c.width << " x " << c.height;
  }
  EXPECT_EQ(wordCount(Selection{4, 5, 7, 7}), 2);  // 3 x 2 away from the corner
}

class MergeFileTest : public DialogTest {
 protected:
  void saveMerge(int left, int top, int right, int bottom, std::string_view name) {
    run(Script().save(keys::f5, name, left, top, right, bottom));
  }
};

// The lines after the header: the count, an empty line, the words.
const std::vector<std::string> twoByTwoLines = {"DATA 2 ", "", "DATA 131088 ", "DATA 67305985 ", "DATA 0 "};

struct ExampleCase {
  const char* name;
  std::vector<Cell> cells;
  int left, top, right, bottom;
  std::vector<std::string> lines;
};

class WorkedExample : public MergeFileTest, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(WorkedExample, ByteForByte) {
  const ExampleCase& c = GetParam();
  paint(c.cells);
  saveMerge(c.left, c.top, c.right, c.bottom, "EXAMPLE");
  EXPECT_EQ(fileText("EXAMPLE"), mergeFileWith(c.lines));
  EXPECT_TRUE(raisedCodes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    MergeFile, WorkedExample,
    ::testing::Values(
        ExampleCase{"2 x 2 at the corner", {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}}, 0, 0, 2, 2, twoByTwoLines},
        ExampleCase{"a negative word",
                    {{0, 0, 255}, {1, 0, 0}, {0, 1, 0}, {1, 1, 128}},
                    0,
                    0,
                    2,
                    2,
                    {"DATA 2 ", "", "DATA 131088 ", "DATA-2147483393 ", "DATA 0 "}},
        ExampleCase{"1 x 1 of 200", {{20, 30, 200}}, 20, 30, 21, 31, {"DATA 1 ", "", "DATA 65544 ", "DATA 200 "}},
        ExampleCase{"3 x 2 inside the grid",
                    {{4, 5, 1}, {5, 5, 2}, {6, 5, 3}, {4, 6, 4}, {5, 6, 5}, {6, 6, 6}},
                    4,
                    5,
                    7,
                    7,
                    {"DATA 2 ", "", "DATA 131096 ", "DATA 67305985 ", "DATA 1541 "}},
        ExampleCase{"5 x 2 at the bottom right",
                    {{27, 30, 10}, {28, 30, 11}, {29, 30, 12}, {30, 30, 13}, {31, 30, 14},
                     {27, 31, 20}, {28, 31, 21}, {29, 31, 22}, {30, 31, 23}, {31, 31, 24}},
                    27,
                    30,
                    32,
                    32,
                    {"DATA 4 ", "", "DATA 131112 ", "DATA 218893066 ", "DATA 370480142 ", "DATA 6167 ",
                     "DATA 0 "}}));

TEST_F(MergeFileTest, WholeGridGives257WordsAfterItsCount) {
  saveMerge(0, 0, 32, 32, "whole");
  const std::string text = fileText("WHOLE");
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  const std::vector<std::string> lines = splitCrLf(text);
  ASSERT_EQ(lines.size(), 257u + 15u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11), mergeHeader());
  EXPECT_EQ(lines[11], "DATA 257 ");
  EXPECT_EQ(lines[12], "");
  EXPECT_EQ(lines[13], "DATA 2097408 ");
  EXPECT_EQ(lines[13 + 257], "DATA 0 ");  // 1024 pixels fill whole words: the last word is 0
  EXPECT_EQ(lines.back(), mergeClosing());
  // No line is broken and nothing but CR LF ends one.
  for (std::size_t i = 13; i < 13 + 258; ++i) EXPECT_EQ(lines[i].rfind("DATA", 0), 0u) << "line " << i + 1;
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

// Reads a merge file as a BASIC program does: every DATA item in order; comment
// lines and empty lines hold none.
std::vector<std::int64_t> dataItems(const std::string& text) {
  std::vector<std::int64_t> items;
  for (const std::string& line : splitCrLf(text)) {
    if (line.empty() || line[0] == '\'') continue;
    EXPECT_EQ(line.rfind("DATA", 0), 0u) << line;
    std::string rest = line.substr(4);
    for (std::size_t start = 0; start <= rest.size();) {
      const std::size_t comma = std::min(rest.find(',', start), rest.size());
      items.push_back(std::stoll(rest.substr(start, comma - start)));
      start = comma + 1;
    }
  }
  return items;
}

struct Area {
  int left, top, right, bottom;
};

void PrintTo(const Area& a, std::ostream* os) { *os << a.left << "," << a.top << " - " << a.right << "," << a.bottom; }

class BasicProgram : public MergeFileTest, public ::testing::WithParamInterface<Area> {};

TEST_P(BasicProgram, ReadsTheSpriteBack) {
  const Area& a = GetParam();
  saveMerge(a.left, a.top, a.right, a.bottom, "SPRITE.BAS");
  const std::vector<std::int64_t> items = dataItems(fileText("SPRITE.BAS"));
  // READ n: DIM sprite(n) AS LONG: FOR i = 0 TO n: READ sprite(i): NEXT
  ASSERT_FALSE(items.empty());
  const std::int64_t n = items[0];
  ASSERT_EQ(static_cast<std::int64_t>(items.size()), n + 2) << "the count promises n + 1 words";
  std::vector<std::uint8_t> bytes;  // the array's memory, as PUT takes it
  for (std::int64_t i = 1; i <= n + 1; ++i) {
    const std::int64_t word = items[static_cast<std::size_t>(i)];
    ASSERT_GE(word, INT32_MIN);
    ASSERT_LE(word, INT32_MAX);
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(word));
    for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * b)));
  }
  const int widthBits = bytes[0] | bytes[1] << 8;
  const int height = bytes[2] | bytes[3] << 8;
  ASSERT_EQ(widthBits % 8, 0);
  const int width = widthBits / 8;
  ASSERT_EQ(width, a.right - a.left);
  ASSERT_EQ(height, a.bottom - a.top);
  ASSERT_GE(bytes.size(), 4u + static_cast<std::size_t>(width * height));
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      ASSERT_EQ(bytes[static_cast<std::size_t>(4 + width * j + i)], editor.spriteGrid.at(a.left + i, a.top + j))
          << "pixel (" << i << ", " << j << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(MergeFile, BasicProgram,
                         ::testing::Values(Area{0, 0, 32, 32}, Area{3, 9, 10, 14}, Area{31, 31, 32, 32},
                                           Area{0, 17, 32, 18}));

TEST_F(MergeFileTest, ReplacesAnExistingFileWholeAndSavesTheSameTwice) {
  writeRootFile("OLD", std::vector<std::uint8_t>(5000, 'x'));
  paint({{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}});
  const Script save = Script().save(keys::f5, "old", 0, 0, 2, 2);
  Script twice = save;
  twice.then(save);
  run(twice);
  EXPECT_EQ(fileText("OLD"), mergeFileWith(twoByTwoLines));
  EXPECT_EQ(filesInRoot().size(), 1u);
}

TEST_F(MergeFileTest, EmptyNameIsRefusedAtTheOpen) {
  run(Script().save(keys::f5, ""));
  EXPECT_EQ(raisedCodes, std::vector<int>{52});
  EXPECT_TRUE(filesInRoot().empty());
}

struct MergeFaultCase {
  FileOperation operation;
  int which;     // the n-th operation of that kind fails once,
  bool fromEnd;  // or the n-th before the last write (0: the last)
};

void PrintTo(const MergeFaultCase& c, std::ostream* os) {
  *os << (c.operation == FileOperation::open ? "open " : "write ") << c.which << (c.fromEnd ? " before the last" : "");
}

class RetriedMergeStep : public MergeFileTest, public ::testing::WithParamInterface<MergeFaultCase> {};

// A step that fails once and is retried after the error panel showed a help page:
// the file is still the one an undisturbed save writes, header and closing line
// included.
TEST_P(RetriedMergeStep, KeepsTheHeaderAndClosingLines) {
  const auto save = [](std::string_view name) {
    return Script().save(keys::f5, name, 0, 0, 2, 2);
  };
  paint({{0, 0, 1}, {1, 0, 2}, {0, 1, 3}, {1, 1, 4}});

  // How many writes an undisturbed save makes.
  int writes = 0;
  setFileFaultHook([&](FileOperation op, std::string_view) {
    if (op == FileOperation::write) ++writes;
    return 0;
  });
  run(save("U"));
  ASSERT_EQ(fileText("U"), mergeFileWith(twoByTwoLines));
  ASSERT_TRUE(raisedCodes.empty());

  const MergeFaultCase& c = GetParam();
  const int which = c.fromEnd ? writes - c.which : c.which;
  ASSERT_GE(which, 1);
  if (c.operation == FileOperation::write) {
    ASSERT_LE(which, writes);
  }
  helpAndRetryAtErrors();
  CountedFault fault{c.operation, which, 61};
  setFileFaultHook(faultAt(fault));
  run(save("R"));
  EXPECT_EQ(raisedCodes, std::vector<int>{61});
  EXPECT_EQ(fileText("R"), mergeFileWith(twoByTwoLines));
}

INSTANTIATE_TEST_SUITE_P(
    MergeFile, RetriedMergeStep,
    ::testing::Values(MergeFaultCase{FileOperation::open, 1, false}, MergeFaultCase{FileOperation::write, 1, false},
                      MergeFaultCase{FileOperation::write, 2, false}, MergeFaultCase{FileOperation::write, 6, false},
                      MergeFaultCase{FileOperation::write, 11, false}, MergeFaultCase{FileOperation::write, 12, false},
                      MergeFaultCase{FileOperation::write, 13, false}, MergeFaultCase{FileOperation::write, 14, false},
                      MergeFaultCase{FileOperation::write, 1, true}, MergeFaultCase{FileOperation::write, 0, true}));

}  // namespace
