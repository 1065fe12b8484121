// Reading merge files back: the file the editor writes, the edits a person may
// make to it, and what the reader refuses, with the line it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/merge_reader.h"
#include "support/merge_file_text.h"

namespace {

// The 2 x 2 sprite with cells (0, 0) = 1, (1, 0) = 2, (0, 1) = 3, (1, 1) = 4.
const std::vector<std::uint8_t> twoByTwo = {1, 2, 3, 4};
// The count 2 promises three words. 131088 is 2 * 65536 + 16, height 2 and a width of 16 bits at 8
// bits a cell. 67305985 is 1 + 2 * 256 + 3 * 65536 + 4 * 16777216, the cells row by row with the
// lowest byte first. Header and cells fill 8 bytes, so the last word is 0.
const std::vector<std::string> twoByTwoLines = {"DATA 2 ", "", "DATA 131088 ", "DATA 67305985 ", "DATA 0 "};

// The end is added after the last line too.
std::string joined(const std::vector<std::string>& lines, const std::string& end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Each text is a different spelling of the same sprite and must give the same content, count
// included.
TEST(MergeReader, ReadsTheEditorsFileAndTheEditsAPersonMakes) {
  struct ReadCase {
    const char* name;
    std::string text;
  };
  const std::string lf = joined(twoByTwoLines, "\n");
  const std::vector<ReadCase> cases = {
      {"as the editor writes it", mergeFileWith(twoByTwoLines)},
      {"LF line ends", "' header\n" + lf + "' closing\n"},
      {"CR line ends", joined(twoByTwoLines, "\r")},
      {"no header, no closing line, no last line end", "DATA 2\nDATA 131088\nDATA 67305985\nDATA 0"},
      {"data in any case", "data 2\nDaTa 131088\nDATA 67305985\ndata 0\n"},
      {"blanks and tabs around the numbers", "DATA   2  \r\n\tDATA\t131088\t\r\nDATA  +67305985 \r\nDATA 0\r\n"},
      {"comment lines anywhere", "REM top\nDATA 2\n' between\nrem again\nDATA 131088\n\n\nDATA 67305985\nREM\nDATA 0\n"},
      {"values on one line, with a comment after them", "DATA 2, 131088, 67305985, 0 ' the sprite\n"},
      {"line numbers", "10 DATA 2\n20 DATA 131088\n30 DATA 67305985\n40 DATA 0\n"},
      {"LONG suffixes", "DATA 2&\nDATA 131088&\nDATA 67305985&\nDATA 0&\n"},
      {"a Ctrl-Z ends it", mergeFileWith(twoByTwoLines) + "\x1a" + "garbage that is never read"},
  };
  // The trace adds the case's name to its failures, and a FormatError is caught inside the loop,
  // so one refused text does not keep the later ones from being read.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      const MergeFileContent content = readMergeFile(c.text);
      EXPECT_EQ(content.sprite.width, 2);
      EXPECT_EQ(content.sprite.height, 2);
      EXPECT_EQ(content.sprite.cells, twoByTwo);
      EXPECT_EQ(content.count, 2);
      EXPECT_TRUE(content.countAsWritten);
    } catch (const FormatError& e) {
      ADD_FAILURE() << "line " << e.line << ": " << e.message;
    }
  }
}

TEST(MergeReader, NegativeWordsAndACountLargerThanTheEditorsAreRead) {
  // Cell (0, 0) = 255 and (1, 1) = 128: word 1 is -2147483393.
  const MergeFileContent negative = readMergeFile("DATA 2\nDATA 131088\nDATA-2147483393\nDATA 0\n");
  // The word is 0x800000FF as a signed 32-bit number: its lowest byte gives 255, its highest 128.
  // The minus sign may follow DATA without a blank.
  EXPECT_EQ(negative.sprite.cells, (std::vector<std::uint8_t>{255, 0, 0, 128}));
  // A count that still covers the block, but is not what the editor writes (2).
  const MergeFileContent longer = readMergeFile("DATA 3\nDATA 131088\nDATA 67305985\nDATA 0\nDATA 0\n");
  EXPECT_EQ(longer.sprite.cells, twoByTwo);
  // The count 3 promises four words, 16 bytes where the block needs 8. That is accepted, and only
  // this flag and the count's line, numbered from 1, tell of it.
  EXPECT_FALSE(longer.countAsWritten);
  EXPECT_EQ(longer.countLine, 1);
  // 1 x 1 of attribute 200: count 1, words 65544 and 200.
  const MergeFileContent one = readMergeFile("DATA 1\nDATA 65544\nDATA 200\n");
  // 65544 is 65536 + 8, height 1 and a width of 8 bits. The block takes 5 bytes, which need a
  // second word, and the cell is that word's lowest byte.
  EXPECT_EQ(one.sprite.cells, std::vector<std::uint8_t>{200});
  EXPECT_TRUE(one.countAsWritten);
}

TEST(MergeReader, RefusesBadFilesNamingTheLine) {
  struct BadCase {
    const char* name;
    std::string text;
    // The line counts from 1, with blank and comment lines included; 0 means that no single line
    // is to blame.
    int line;
    std::string message;
  };
  // Too few words are blamed on the count's line, a surplus on the line of the first extra value.
  // In the header cases, 131089 is 2 * 65536 + 17, 65536 has a width of 0, and 65800 is 65536 + 33
  // * 8. In the last case 131096 means 3 x 2, which needs 4 + 6 = 10 bytes, while two words hold
  // 8.
  const std::vector<BadCase> cases = {
      {"no DATA at all", "' only a comment\n", 0, "no DATA statements"},
      {"a line that is no statement", "DATA 2\nPRINT 5\n", 2, "neither a DATA statement nor a comment: \"PRINT 5\""},
      {"a value that is no number", "DATA 2\nDATA 131088\nDATA 12x\nDATA 0\n", 3,
       "DATA value \"12x\" is not a whole number"},
      {"a real number", "DATA 2\nDATA 1.5\n", 2, "DATA value \"1.5\" is not a whole number"},
      {"an empty item", "DATA 2,,131088\n", 1, "empty DATA item"},
      {"a word above the range", "DATA 2\nDATA 131088\nDATA 2147483648\nDATA 0\n", 3,
       "DATA value \"2147483648\" does not fit a 32-bit word (-2147483648 to 2147483647)"},
      {"a word below the range", "DATA 2\nDATA 131088\nDATA -2147483649\nDATA 0\n", 3,
       "DATA value \"-2147483649\" does not fit a 32-bit word (-2147483648 to 2147483647)"},
      {"a very long number", "DATA 2\nDATA 99999999999999999999999\n", 2,
       "DATA value \"99999999999999999999999\" does not fit a 32-bit word (-2147483648 to 2147483647)"},
      {"fewer words than the count", "' c\nDATA 2\nDATA 131088\nDATA 67305985\n", 2,
       "the count 2 gives 3 words, but 2 follow"},
      {"more words than the count", "DATA 2\nDATA 131088\nDATA 67305985\nDATA 0\n\nDATA 7\n", 6,
       "more DATA values than the count 2 gives (3 words)"},
      {"a count of 0", "DATA 0\nDATA 131088\n", 1, "the count 0 leaves no room for a sprite (at least 1)"},
      {"a width that is no multiple of 8", "DATA 2\nDATA 131089\nDATA 0\nDATA 0\n", 2,
       "the header's width of 17 bits is not a multiple of 8"},
      {"an empty sprite", "DATA 1\nDATA 65536\nDATA 0\n", 2, "the header gives an empty sprite of 0 x 1"},
      {"wider than the editor's", "DATA 1\nDATA 65800\nDATA 0\n", 2, "the header's 33 x 1 is larger than the editor's 32 x 32"},
      {"words too few for the block", "DATA 1\nDATA 131096\nDATA 0\n", 1,
       "the count 1 gives 2 words, too few for the header's 3 x 2 block of 10 bytes"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      readMergeFile(c.text);
      // Reached only when the reader accepts the text; the failure is recorded and the loop goes
      // on.
      ADD_FAILURE() << "read without error";
    } catch (const FormatError& e) {
      EXPECT_EQ(e.line, c.line);
      // The wording is compared exactly, so a changed message in the reader needs the same change
      // in the table.
      EXPECT_EQ(e.message, c.message);
    }
  }
}

}  // namespace
