// Palette files that no one should write, read at start through the whole program:
// numbers of 20 digits, "&H" and "&O" forms out of range, line feeds without
// carriage returns, a byte 26 in the middle, 100,000 pairs, random bytes. Each
// either starts the editor with the entries it sets or ends with the exit text,
// a blank line and the fatal report for its code, status 255.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "hardening_run.h"
#include "platform/display/display.h"
#include "support/case_names.h"

namespace {

using caseNames::PrintTo;

constexpr PaletteEntry fullRed{63, 0, 0};

struct PaletteCase {
  const char* name;
  std::string content;
  std::vector<std::pair<int, PaletteEntry>> changed;  // entries that differ from the default
  const char* fatalMessage;                           // nullptr: the editor starts
};

const PaletteCase paletteCases[] = {
    {"TwentyDigitAttribute", "12345678901234567890,63\r\n", {}, "Overflow"},
    {"TwentyDigitColour", "4,12345678901234567890\r\n", {}, "Overflow"},
    {"TwentyDigitNegativeColour", "4,-12345678901234567890\r\n", {}, "Overflow"},
    {"TwentyDigitsOfLeadingZeros", "00000000000000000004,00000000000000000063\r\n", {{4, fullRed}}, nullptr},
    // 62.5 rounds to the even 62.
    {"TwentyDigitFraction", "4,62.50000000000000000\r\n", {{4, {62, 0, 0}}}, nullptr},
    {"HexAttributeBeyond16Bits", "&H10000,63\r\n", {}, "Overflow"},
    {"HexColourBeyond32Bits", "4,&H100000000\r\n", {}, "Overflow"},
    {"OctalAttributeBeyond16Bits", "&O200000,63\r\n", {}, "Overflow"},
    {"OctalColourBeyond32Bits", "4,&O40000000000\r\n", {}, "Overflow"},
    {"HexColourAboveTheLevels", "4,&H40\r\n", {}, "Illegal function call"},
    {"HexAndOctalInRange", "&HFF,&H3F\r\n&O7,&O77\r\n", {{255, fullRed}, {7, fullRed}}, nullptr},
    // A line feed alone ends a number as CR LF does: "4" and "63" are a pair.
    {"LineFeedsOnly", "4\n63\n", {{4, fullRed}}, nullptr},
    {"LastLineEndedByALineFeed", "4,63\n", {{4, fullRed}}, nullptr},
    // A line feed alone is one line end; an empty line after it is an empty item, 0.
    {"EmptyLineAsTheColour", "4\n\n", {{4, {0, 0, 0}}}, nullptr},
    {"EndOfFileByteBetweenPairs", "4,63\r\n\x1a" "5,63\r\n", {{4, fullRed}}, nullptr},
    {"EndOfFileByteBeforeAColour", "4,\x1a" "63\r\n", {}, "Input past end of file"},
    {"EndOfFileByteInsideAColour", "4,6\x1a" "3\r\n", {{4, {6, 0, 0}}}, nullptr},
    // Items of megabytes: the over-long part is skipped, the value is the same.
    {"FourMegabytesOfDigits", "4," + std::string(4 << 20, '9') + "\r\n", {}, "Overflow"},
    {"FourMegabytesOfLeadingZeros", std::string(4 << 20, '0') + "4,63\r\n", {{4, fullRed}}, nullptr},
    {"FourMegabytesAfterTheNumber", "4," + std::string("63") + std::string(4 << 20, 'x') + "\r\n",
     {{4, fullRed}}, nullptr},
};

class BadPaletteFile : public HardeningRun, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(BadPaletteFile, SetsItsEntriesOrEndsWithTheFatalReport) {
  const PaletteCase& c = GetParam();
  writeFile("PALETTE", c.content);

  const auto status = run(Script().key(keys::escape).key(keys::enter));

  EXPECT_EQ(readFile("PALETTE"), c.content) << "the palette file is only read";
  Palette expected = defaultPalette();
  for (const auto& [attribute, entry] : c.changed) expected[static_cast<std::size_t>(attribute)] = entry;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(display::palette()[i], expected[i]) << "entry " << i;
  }
  expectEnding(status, host_.terminal, c.fatalMessage);
}

INSTANTIATE_TEST_SUITE_P(Files, BadPaletteFile, ::testing::ValuesIn(paletteCases),
                         [](const auto& param) { return std::string(param.param.name); });

using LargePaletteFile = HardeningRun;

// The colour of pair i: distinct levels that run through 0..63.
PaletteEntry pairColour(int i) {
  return {static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 64 % 64),
          static_cast<std::uint8_t>(i / 4096 % 64)};
}

TEST_F(LargePaletteFile, HundredThousandPairsApplyInOrder) {
  constexpr int pairs = 100000;
  std::string content;
  for (int i = 0; i < pairs; ++i) {
    const PaletteEntry c = pairColour(i);
    content += std::to_string(i % 256) + "," + std::to_string(c.red + 256 * c.green + 65536 * c.blue) + "\r\n";
  }
  writeFile("PALETTE", content);

  const auto status = run(Script().key(keys::escape).key(keys::enter));

  expectEnding(status, host_.terminal, nullptr);
  // Each entry holds the colour of the last pair that named it.
  for (int attribute = 0; attribute < 256; ++attribute) {
    const int last = pairs - 1 - (pairs - 1 - attribute) % 256;
    EXPECT_EQ(display::palette()[static_cast<std::size_t>(attribute)], pairColour(last)) << "entry " << attribute;
  }
}

using RandomPaletteFile = HardeningRun;

// Random bytes, from the characters a palette file is made of and from all 256:
// whatever they hold, the program starts or ends with the report for 5, 6 or 62,
// no entry holds a level above 63, and the file is left as it was.
TEST_F(RandomPaletteFile, StartsOrEndsWithAPaletteFileError) {
  const std::string alphabet = "0123456789,, --\r\r\n\n\t.&HhOoEe\x1a";
  std::mt19937 random(20240601);
  const std::regex fatal(
      "(Illegal function call|Overflow|Input past end of file) in line 10 of module VARNOKE  at address .*");
  for (int round = 0; round < 60; ++round) {
    startOver();
    std::string content;
    const std::size_t length = 1 + random() % 48;
    for (std::size_t i = 0; i < length; ++i) {
      content += round % 2 == 0 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
    }
    SCOPED_TRACE(::testing::PrintToString(content));
    writeFile("PALETTE", content);

    const auto status = run(Script().key(keys::escape).key(keys::enter));

    ASSERT_TRUE(status == 0 || status == 255) << "the program did not end";
    const auto lines = terminalLines(host_.terminal);
    if (status == 255) {
      ASSERT_EQ(lines.size(), 14u) << host_.terminal;
      EXPECT_TRUE(std::regex_match(lines[13], fatal)) << lines[13];
    } else {
      EXPECT_EQ(lines.size(), 11u) << host_.terminal;
    }
    for (const PaletteEntry& e : display::palette()) {
      EXPECT_TRUE(e.red <= 63 && e.green <= 63 && e.blue <= 63);
    }
    // A file that held nothing before its end (empty, or byte 26 first) is deleted.
    if (content.front() == '\x1a') {
      EXPECT_EQ(readFile("PALETTE"), std::nullopt);
    } else {
      EXPECT_EQ(readFile("PALETTE"), content);
    }
  }
}

}  // namespace
