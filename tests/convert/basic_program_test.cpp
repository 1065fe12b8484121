// The BASIC program of `basic`: several merge files read into arrays of their own
// and drawn side by side, in both dialects; names that could end a line refused.
#include <gtest/gtest.h>

#include "convert/basic_program.h"
#include "convert_fixture.h"

namespace {

class BasicProgramTest : public ConvertTest {
 protected:
  // A merge file of a width x height sprite, written by the converter and stored
  // under `name`.
  std::string mergeFile(const std::string& name, int width, int height) {
    write("cells.spr", sprBytes(SpriteCells(width, height)));
    convertToMerge(path("cells.spr"), path("made.bas"), {});
    write(name, read("made.bas"));
    return path(name);
  }
  std::vector<std::string> programLines(const std::string& name) const {
    std::vector<std::string> lines;
    std::string text = read(name);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2)) {
      lines.push_back(text.substr(0, at));
    }
    EXPECT_EQ(text, "");  // every line ends in CR LF
    return lines;
  }
};

TEST_F(BasicProgramTest, SeveralSpritesAreReadIntoArraysOfTheirOwnAndDrawnSideBySide) {
  const std::string a = mergeFile("A.BAS", 2, 2), b = mergeFile("B.BAS", 3, 5), c = mergeFile("C.BAS", 32, 1);
  // In one row, 8 pixels apart: 2 + 8 + 3 + 8 + 32 = 53 wide from x = (320 - 53) / 2
  // = 133, their tops at (200 - 5) / 2 = 97.
  const std::vector<std::string> reading = {
      "READ n&", "REDIM sprite1(0 TO n&) AS LONG", "FOR i& = 0 TO n&", "    READ sprite1(i&)", "NEXT",
      "READ n&", "REDIM sprite2(0 TO n&) AS LONG", "FOR i& = 0 TO n&", "    READ sprite2(i&)", "NEXT",
      "READ n&", "REDIM sprite3(0 TO n&) AS LONG", "FOR i& = 0 TO n&", "    READ sprite3(i&)", "NEXT",
      "PUT (133, 97), sprite1(0), PSET", "PUT (143, 97), sprite2(0), PSET", "PUT (154, 97), sprite3(0), PSET",
      "SLEEP", "END", ""};
  writeBasicProgram({a, b, c}, path("show.bas"), BasicDialect::qb64, std::nullopt);
  std::vector<std::string> qb64 = {"' Draws the sprites of " + a + ", " + b + " and " + c +
                                       " on the 320 x 200 x 256 screen.",
                                   "SCREEN 13"};
  qb64.insert(qb64.end(), reading.begin(), reading.end());
  for (const std::string& name : {a, b, c}) qb64.push_back("'$INCLUDE: '" + name + "'");
  EXPECT_EQ(programLines("show.bas"), qb64);

  write("PALETTE", "4 63\r\n");
  writeBasicProgram({a, b, c}, path("show-fb.bas"), BasicDialect::freebasic, path("PALETTE"));
  std::vector<std::string> fb = {"' Draws the sprites of " + a + ", " + b + " and " + c +
                                     " on the 320 x 200 x 256 screen.",
                                 "' Compile with: fbc -lang qb", "SCREEN 13", "PALETTE 4, 63"};
  fb.insert(fb.end(), reading.begin(), reading.end());
  for (const std::string& name : {a, b, c}) fb.push_back("#include \"" + name + "\"");
  EXPECT_EQ(programLines("show-fb.bas"), fb);
}

TEST_F(BasicProgramTest, SpritesBeyondOneRowWrapAndTooManyForTheScreenAreRefused) {
  // Nine 32 x 32 sprites: eight fit a row (8 * 32 + 7 * 8 = 312), the ninth starts
  // a second row 8 below; the two rows, 72 high, stand from (200 - 72) / 2 = 64.
  const std::string big = mergeFile("BIG.BAS", 32, 32);
  writeBasicProgram(std::vector<std::string>(9, big), path("nine.bas"), BasicDialect::qb64, std::nullopt);
  const std::vector<std::string> lines = programLines("nine.bas");
  std::vector<std::string> puts;
  for (const std::string& line : lines) {
    if (line.starts_with("PUT")) puts.push_back(line);
  }
  ASSERT_EQ(puts.size(), 9u);
  EXPECT_EQ(puts[0], "PUT (4, 64), sprite1(0), PSET");
  EXPECT_EQ(puts[7], "PUT (284, 64), sprite8(0), PSET");
  EXPECT_EQ(puts[8], "PUT (144, 104), sprite9(0), PSET");
  // Five rows of 32 with 8 between are 192 high; a sixth does not fit.
  EXPECT_EQ(failureOf([&] {
              writeBasicProgram(std::vector<std::string>(41, big), path("many.bas"), BasicDialect::qb64, std::nullopt);
            }),
            path("many.bas") + ": the 41 sprites do not fit side by side on the 320 x 200 screen");
  EXPECT_FALSE(std::filesystem::exists(directory_ / "many.bas"));
}

TEST_F(BasicProgramTest, ANameHoldingAControlCharacterIsRefusedInEitherDialect) {
  for (const char control : {'\r', '\n', '\t', '\x1b', '\x7f'}) {
    const std::string name = std::string("A") + control + "PRINT 1.BAS";
    SCOPED_TRACE(static_cast<int>(control));
    const std::string file = mergeFile(name, 2, 2);  // a real merge file under that name
    for (const BasicDialect dialect : {BasicDialect::qb64, BasicDialect::freebasic}) {
      EXPECT_EQ(failureOf([&] { writeBasicProgram({file}, path("show.bas"), dialect, std::nullopt); }),
                file + ": a name holding a control character (byte " +
                    std::to_string(static_cast<unsigned char>(control)) +
                    ") cannot be placed in a BASIC program: rename the file");
    }
    EXPECT_FALSE(std::filesystem::exists(directory_ / "show.bas"));
  }
  const std::string quoted = mergeFile("it's.bas", 1, 1);
  EXPECT_EQ(failureOf([&] { writeBasicProgram({quoted}, path("show.bas"), BasicDialect::qb64, std::nullopt); }),
            quoted + ": a name holding ' cannot be included: rename the file");
  writeBasicProgram({quoted}, path("show.bas"), BasicDialect::freebasic, std::nullopt);  // quoted with "
}

}  // namespace
