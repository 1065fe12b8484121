// The palette file read at start: every form of its content, run through the whole
// program, with the palette, the file and the ending it leaves.
#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "platform/display/display.h"
#include "support/case_names.h"
#include "support/line_ends.h"
#include "support/program_run.h"

namespace {

using caseNames::PrintTo;

constexpr PaletteEntry fullRed{63, 0, 0};

struct PaletteCase {
  const char* name;
  const char* fileName;        // as it stands on disk; nullptr: no file
  std::string content;
  bool fileStays;              // after the run, byte for byte as before
  std::vector<std::pair<int, PaletteEntry>> changed;  // entries that differ from the default
  const char* fatalMessage;    // nullptr: the editor starts and the quit ends with 0
};

// Content with byte 26 spelt out.
std::string withEndOfFile(std::string text) { return text + '\x1a'; }

const PaletteCase paletteCases[] = {
    {"NoFile", nullptr, "", false, {}, nullptr},
    {"EmptyFile", "PALETTE", "", false, {}, nullptr},
    {"EmptyFileInLowerCase", "palette", "", false, {}, nullptr},
    {"PairWithComma", "PALETTE", "4,63\r\n", true, {{4, fullRed}}, nullptr},
    {"PairWithBlank", "PALETTE", "4 63\r\n", true, {{4, fullRed}}, nullptr},
    {"PairOnTwoLines", "PALETTE", "4\r\n63\r\n", true, {{4, fullRed}}, nullptr},
    {"PairWithoutLineEnd", "PALETTE", "4,63", true, {{4, fullRed}}, nullptr},
    {"NameInMixedCase", "Palette", "4,63\r\n", true, {{4, fullRed}}, nullptr},
    {"EndOfFileByte", "PALETTE", withEndOfFile("4,63\r\n"), true, {{4, fullRed}}, nullptr},
    // Distinct levels, so that a swap of red, green and blue shows.
    {"ThreeLevels", "PALETTE", "9,197121\r\n", true, {{9, {1, 2, 3}}}, nullptr},
    {"SeveralPairs", "PALETTE", "1,63\r\n2,16128\r\n3,4128768\r\n", true,
     {{1, {63, 0, 0}}, {2, {0, 63, 0}}, {3, {0, 0, 63}}}, nullptr},
    {"PairsWithBlanks", "PALETTE", "1 63\r\n2 16128\r\n4 4128831\r\n", true,
     {{1, {63, 0, 0}}, {2, {0, 63, 0}}, {4, {63, 0, 63}}}, nullptr},
    {"MixedLineEnds", "PALETTE", "1 63\n2 16128\r\n4\n4128831\r3 4128768", true,
     {{1, {63, 0, 0}}, {2, {0, 63, 0}}, {4, {63, 0, 63}}, {3, {0, 0, 63}}}, nullptr},
    {"AttributeWrapsAt256", "PALETTE", "256,63\r\n", true, {{0, fullRed}}, nullptr},
    {"NegativeAttributeWraps", "PALETTE", "-1,63\r\n", true, {{255, fullRed}}, nullptr},
    {"MinusOneKeepsTheEntry", "PALETTE", "4,-1\r\n", true, {}, nullptr},
    // Two empty items: entry 0 set to black, which it already is.
    {"TwoEmptyLines", "PALETTE", "\r\n\r\n", true, {}, nullptr},
    {"OneEmptyLine", "PALETTE", "\r\n", true, {}, "Input past end of file"},
    {"BlanksOnly", "PALETTE", "   ", true, {}, "Input past end of file"},
    {"ColourMissing", "PALETTE", "4\r\n", true, {}, "Input past end of file"},
    {"LevelAbove63", "PALETTE", "4,64\r\n", true, {}, "Illegal function call"},
    {"BitsAboveTheBlueLevel", "PALETTE", "4,4194304\r\n", true, {}, "Illegal function call"},
    {"OtherNegativeColour", "PALETTE", "4,-2\r\n", true, {}, "Illegal function call"},
    {"AttributeOverflow", "PALETTE", "40000,1\r\n", true, {}, "Overflow"},
    {"ColourOverflow", "PALETTE", "4,2147483648\r\n", true, {}, "Overflow"},
    // Pairs apply one by one: those before the bad one stay, none after it.
    {"EarlierPairsStay", "PALETTE", "4,63\r\n5,64\r\n", true, {{4, fullRed}}, "Illegal function call"},
    {"LaterPairsNotApplied", "PALETTE", "4,64\r\n5,63\r\n", true, {}, "Illegal function call"},
};

class PaletteFile : public ProgramRun, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteFile, AppliesThePairsAndEndsAsItShould) {
  const PaletteCase& c = GetParam();
  if (c.fileName) writeFile(c.fileName, c.content);

  const auto status = run(Script().key(keys::escape).key(keys::enter));

  // The file is only read: it stays byte for byte, or an empty one is deleted.
  if (c.fileStays) {
    EXPECT_EQ(fileNames(), std::vector<std::string>{c.fileName});
    EXPECT_EQ(readFile(c.fileName), c.content);
  } else {
    EXPECT_TRUE(fileNames().empty());
  }

  Palette expected = defaultPalette();
  for (const auto& [attribute, entry] : c.changed) expected[static_cast<std::size_t>(attribute)] = entry;
  for (int i = 0; i < 256; ++i) {
    const auto& got = display::palette()[static_cast<std::size_t>(i)];
    const auto& want = expected[static_cast<std::size_t>(i)];
    EXPECT_EQ(got, want) << "entry " << i << ": " << int(got.red) << "," << int(got.green) << ","
                         << int(got.blue);
  }

  expectEnding(status, host_.terminal, c.fatalMessage);
  if (!c.fatalMessage) return;
  EXPECT_TRUE(host_.terminal.ends_with("\n"));
  EXPECT_EQ(host_.terminal.find("Hit any key"), std::string::npos);  // redirected: no prompt
  EXPECT_EQ(screenMode(), ScreenMode::text);
}

// The same files as a Linux editor writes them, with line feeds alone: each reads
// as its CR LF form does.
std::vector<PaletteCase> withLineFeeds(std::span<const PaletteCase> cases) {
  std::vector<PaletteCase> lineFeeds;
  for (PaletteCase c : cases) {
    const std::string content = withLineFeedsAlone(c.content);
    if (content == c.content) continue;
    c.content = content;
    lineFeeds.push_back(c);
  }
  return lineFeeds;
}

const auto caseName = [](const auto& param) { return std::string(param.param.name); };
INSTANTIATE_TEST_SUITE_P(Cases, PaletteFile, ::testing::ValuesIn(paletteCases), caseName);
INSTANTIATE_TEST_SUITE_P(LineFeeds, PaletteFile, ::testing::ValuesIn(withLineFeeds(paletteCases)), caseName);

}  // namespace
