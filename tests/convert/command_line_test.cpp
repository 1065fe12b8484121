// varnoke-convert's command line as the program runs it: every number checked
// before use, several inputs into a directory as cp takes them, the exit statuses,
// and what --help says of the selection.
#include <gtest/gtest.h>

#include <sstream>

#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "varnoke-convert/convert_command_line.h"

namespace {

// Runs the converter inside the test process and checks its exit status, messages and output
// files. Each test writes its inputs into the fixture's scratch directory, passes arguments
// through run, and reads back what was made. Error messages are compared whole: a table row holds
// the text without the program's name, and the loop adds that prefix and the line's end. Help is
// searched for fragments only. Arguments refused as such give badCommandLineStatus, and inputs
// that fail while being converted give convertFailedStatus, so a check that moves from one stage
// to the other breaks these tests.
class CommandLineTest : public ConvertTest {
 protected:
  // Leaves runCommand's terminals at their default, so a test that depends on terminals has to
  // call runCommand itself.
  static Answer run(const std::vector<std::string>& arguments) { return runCommand(arguments); }
};

// Width 2, height 2, then the cells column by column: 1, 3 in the left column and 2, 4 in the
// right, so the rows read 1 2 and 3 4. Four different values make a swap of rows and columns show.
const std::string twoByTwo = std::string("\x02\x02\x01\x03\x02\x04", 6);

TEST_F(CommandLineTest, EveryNumberIsAWholeDecimalInItsRangeOrTheCommandLineIsRefused) {
  write("in.spr", twoByTwo);
  // The first of the options is the subcommand; the loop puts the input and output paths between
  // it and the rest.
  struct BadNumber {
    std::vector<std::string> options;
    std::string message;  // after "varnoke-convert: "
  };
  const std::string spr = path("in.spr"), out = path("out");
  // The large values test the arithmetic as well as the range: L 1 plus W 2147483647 does not fit
  // a 32-bit int, and twenty nines do not fit 64 bits. Each message names the one number at fault,
  // while a wrong count of numbers or a trailing comma is reported as a fault of the whole
  // L,T,W,H.
  const std::vector<BadNumber> cases = {
      {{"spr", "--selection", "1,0,2147483647,1"}, "--selection's W \"2147483647\" is not a whole number from 1 to 2048"},
      {{"spr", "--selection", "0,1,1,2147483647"}, "--selection's H \"2147483647\" is not a whole number from 1 to 2048"},
      {{"spr", "--selection", "2147483647,2147483647,1,1"},
       "--selection's L \"2147483647\" is not a whole number from 0 to 2047"},
      {{"merge", "--selection", "1,1,99999999999999999999,1"},
       "--selection's W \"99999999999999999999\" is not a whole number from 1 to 2048"},
      {{"spr", "--selection=-1,0,1,1"}, "--selection's L \"-1\" is not a whole number from 0 to 2047"},
      {{"spr", "--selection", "0,0,0,1"}, "--selection's W \"0\" is not a whole number from 1 to 2048"},
      {{"spr", "--selection", "0x1,0,1,1"}, "--selection's L \"0x1\" is not a whole number from 0 to 2047"},
      {{"spr", "--selection", "0,0,1"}, "--selection \"0,0,1\" is not L,T,W,H: four whole numbers joined by commas"},
      {{"spr", "--selection", "0,0,1,1,"}, "--selection \"0,0,1,1,\" is not L,T,W,H: four whole numbers joined by commas"},
      {{"spr", "--transparent", "256"}, "--transparent \"256\" is not a whole number from 0 to 255"},
      {{"merge", "--transparent", " 5"}, "--transparent \" 5\" is not a whole number from 0 to 255"},
      {{"spr", "--alpha-threshold", "+7"}, "--alpha-threshold \"+7\" is not a whole number from 0 to 255"},
      {{"png", "--scale", "0x10"}, "--scale \"0x10\" is not a whole number from 1 to 64"},
      {{"png", "--scale", "65"}, "--scale \"65\" is not a whole number from 1 to 64"},
      {{"png", "--scale", "1e1"}, "--scale \"1e1\" is not a whole number from 1 to 64"},
      {{"png", "--transparent", "-1"}, "--transparent \"-1\" is not a whole number from 0 to 255"},
      // An empty text given is no number either, not the option left out.
      {{"png", "--scale", ""}, "--scale \"\" is not a whole number from 1 to 64"},
      {{"merge", "--alpha-threshold", ""}, "--alpha-threshold \"\" is not a whole number from 0 to 255"},
      {{"spr", "--selection", ""}, "--selection \"\" is not L,T,W,H: four whole numbers joined by commas"},
  };
  for (const BadNumber& c : cases) {
    std::vector<std::string> arguments = {c.options[0], spr, out};
    arguments.insert(arguments.end(), c.options.begin() + 1, c.options.end());
    SCOPED_TRACE(arguments[3]);
    const Answer r = run(arguments);
    EXPECT_EQ(r.status, badCommandLineStatus);
    EXPECT_EQ(r.err, "varnoke-convert: " + c.message + " (--help for help)\n");
  }
  // The sheet's tile, each side at most the editor's 32.
  std::filesystem::create_directory(directory_ / "tiles");
  // 33 is one above the limit. 4294967312 is 2^32 + 16, which would pass as a 16 if it were cut to
  // 32 bits before the check. A text without an x fails on its form, but x16 has the form and
  // fails on its empty W.
  for (const auto& [tile, message] : std::vector<std::pair<std::string, std::string>>{
           {"33x1", "--tile's W \"33\" is not a whole number from 1 to 32"},
           {"16x4294967312", "--tile's H \"4294967312\" is not a whole number from 1 to 32"},
           {"16", "--tile \"16\" is not WxH, such as 16x16"},
           {"x16", "--tile's W \"\" is not a whole number from 1 to 32"}}) {
    SCOPED_TRACE(tile);
    const Answer r = run({"sheet", spr, path("tiles"), "--tile", tile});
    EXPECT_EQ(r.status, badCommandLineStatus);
    EXPECT_EQ(r.err, "varnoke-convert: " + message + " (--help for help)\n");
  }
  // No file named out appears and only the directory made above is added, so every refusal came
  // before any output was created.
  EXPECT_EQ(names(), (std::vector<std::string>{"in.spr", "tiles"}));
}

TEST_F(CommandLineTest, SeveralInputsGoIntoTheDirectoryUnderTheirBaseNames) {
  write("frog.spr", twoByTwo);
  // Two dots in the name: only the last extension is replaced, so this input becomes toad.bas.BAS
  // and not toad.BAS.
  write("toad.bas.spr", std::string("\x01\x01\x07", 3));
  std::filesystem::create_directory(directory_ / "out");
  ASSERT_EQ(run({"merge", path("frog.spr"), path("toad.bas.spr"), path("out")}).status, 0);
  // Each file is what one IN and its own OUT give.
  ASSERT_EQ(run({"merge", path("frog.spr"), path("frog.bas")}).status, 0);
  // The explicit output names lie outside out, so these files can be compared with the ones named
  // by the tool.
  ASSERT_EQ(run({"merge", path("toad.bas.spr"), path("toad.bas")}).status, 0);
  EXPECT_EQ(read("out/frog.BAS"), read("frog.bas"));
  EXPECT_EQ(read("out/toad.bas.BAS"), read("toad.bas"));

  // One IN and a directory, as cp takes them; the other subcommands' extensions.
  ASSERT_EQ(run({"spr", path("frog.bas"), path("out/")}).status, 0);
  // The sprite has gone from SPR to merge file and back, and its bytes must be unchanged.
  EXPECT_EQ(read("out/frog.SPR"), twoByTwo);
  ASSERT_EQ(run({"png", path("frog.spr"), path("toad.bas.spr"), path("out")}).status, 0);
  write("warm.hex", "ff0000\n");
  ASSERT_EQ(run({"palette", path("warm.hex"), path("out"), "--to", "gpl"}).status, 0);
  // The palette format adds no extension, so this output is plain warm beside warm.gpl.
  ASSERT_EQ(run({"palette", path("warm.hex"), path("out"), "--to", "palette"}).status, 0);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(directory_ / "out")) {
    made.push_back(entry.path().filename().string());
  }
  // A directory is iterated in no fixed order, so the names are sorted before the comparison.
  // Capitals sort before small letters, which puts frog.SPR ahead of frog.png.
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"frog.BAS", "frog.SPR", "frog.png", "toad.bas.BAS", "toad.bas.png",
                                            "warm", "warm.gpl"}));
  EXPECT_EQ(read("out/warm"), "0 63\r\n");  // entry 0 as 63, 0, 0: red + 256 * green + 65536 * blue
}

TEST_F(CommandLineTest, AFailurePartOfTheWayStopsThereAndListsTheFilesWritten) {
  write("a.spr", twoByTwo);
  // Read as an SPR header, the bytes n and o would mean 110 x 111 cells with only 17 bytes
  // following, and as text it has no DATA statement.
  write("b.spr", "not a sprite at all");
  write("c.spr", twoByTwo);
  std::filesystem::create_directory(directory_ / "out");
  const Answer r = run({"spr", path("a.spr"), path("b.spr"), path("c.spr"), path("out")});
  EXPECT_EQ(r.status, convertFailedStatus);
  // The error comes first, then the list of finished files. a.SPR is kept, not rolled back, and
  // c.spr is not started although it is a good sprite.
  EXPECT_EQ(r.err, "varnoke-convert: " + path("b.spr") +
                       ": neither a PNG, an SPR file nor a merge file (text without DATA statements)\n"
                       "varnoke-convert: written before the error: " + path("out/a.SPR") + "\n");
  EXPECT_TRUE(std::filesystem::exists(directory_ / "out/a.SPR"));
  EXPECT_FALSE(std::filesystem::exists(directory_ / "out/c.SPR"));
}

TEST_F(CommandLineTest, InputsThatCannotGoIntoADirectoryAreRefusedBeforeAnythingIsWritten) {
  write("a.spr", twoByTwo);
  // An empty file is enough here, because the clash of names is reported before its contents
  // matter.
  write("a.png", "");
  std::filesystem::create_directory(directory_ / "out");
  struct Refused {
    std::vector<std::string> arguments;
    std::string message;
  };
  // a.spr and a.png both lose their extension and meet at a.SPR, so the second would overwrite the
  // first. Standard input has no base name to build an output name from, and cannot serve as both
  // the picture and the palette.
  const std::vector<Refused> cases = {
      {{"spr", path("a.spr"), path("a.png"), path("out")}, "two INs would both be written as " + path("out/a.SPR")},
      {{"spr", path("a.spr"), path("a.png"), path("a.bas")},
       "several INs go into a directory, and " + path("a.bas") + " is not one"},
      {{"merge", path("a.spr"), "-", path("out")},
       "standard input (-) has no name to write into " + path("out") + ": give OUT a file name"},
      {{"palette", path("a.spr"), path("out")}, "palettes written into a directory need --to, which names their format"},
      {{"spr", "-", path("out.spr"), "--palette", "-"}, "standard input (-) can be read as one input only"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.message);
    const Answer r = run(c.arguments);
    EXPECT_EQ(r.status, badCommandLineStatus);
    EXPECT_EQ(r.err, "varnoke-convert: " + c.message + " (--help for help)\n");
  }
  // In the rows with several inputs a.spr comes first and could be converted, so an empty
  // directory shows that the whole list was checked before the first write.
  EXPECT_TRUE(std::filesystem::is_empty(directory_ / "out"));
}

TEST_F(CommandLineTest, HelpSaysTheSelectionCountsCellsFromZeroWithAnExample) {
  for (const char* command : {"spr", "merge"}) {
    SCOPED_TRACE(command);
    const Answer r = run({command, "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("counted from 0 (the top-left cell, which the editor's readout shows as X=1 Y=1)"),
              std::string::npos);
    EXPECT_NE(r.out.find("--selection 0,0,16,8 keeps the top-left 16 x 8 cells"), std::string::npos);
  }
  const Answer sheet = run({"sheet", "--help"});
  EXPECT_NE(sheet.out.find("--tile"), std::string::npos);
  const Answer all = run({"--help"});
  for (const char* word : {"png", "spr", "merge", "sheet", "palette", "basic", "info"}) {
    EXPECT_NE(all.out.find(word), std::string::npos) << word;
  }
}

}  // namespace

TEST_F(CommandLineTest, MessagesNameWhatWasGivenAndSuggestOnlyWhatWasNot) {
  // 64 x 64 is twice the editor's limit on each side, yet a legal picture to read, so the size
  // errors below come from the conversion.
  write("big.png", pngOfSprite(SpriteCells(64, 64), defaultPalette(), 1, std::nullopt));
  struct Said {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // A selection of 33 passes the command line's limit of 2048 and fails later against the editor's
  // 32, hence the other status and no pointer to --help. The message proposes --selection only in
  // the row that did not give one. The number of 100000 digits is cut short and ended with dots,
  // so that an argument cannot flood the terminal.
  const std::vector<Said> cases = {
      {{"frob", "a", "b"}, badCommandLineStatus,
       "\"frob\" is not a subcommand; they are png, spr, merge, sheet, palette, basic, info (--help for help)"},
      {{"spr", path("big.png"), path("out.spr"), "--selection", "0,0,33,1"}, convertFailedStatus,
       path("big.png") + ": the selection of 33 x 1 is larger than the editor's 32 x 32"},
      {{"spr", path("big.png"), path("out.spr")}, convertFailedStatus,
       path("big.png") + ": the sprite of 64 x 64 is larger than the editor's 32 x 32 (--selection takes a part)"},
      {{"png", path("big.png"), path("out.png"), "--scale", std::string(100000, '9')}, badCommandLineStatus,
       "--scale \"9999999999999999999999999999999999999999...\" is not a whole number from 1 to 64 (--help for "
       "help)"},
  };
  for (const Said& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const Answer r = run(c.arguments);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "varnoke-convert: " + c.err + "\n");
  }
  // basic writes one program from its inputs: its help says nothing of a directory.
  const Answer basic = run({"basic", "--help"});
  EXPECT_EQ(basic.status, 0);
  EXPECT_EQ(basic.out.find("directory"), std::string::npos) << basic.out;
  // Shows that the help text was really printed; an empty one would pass the check for the missing
  // word too.
  EXPECT_NE(basic.out.find("Exit status"), std::string::npos);
}

TEST_F(CommandLineTest, ControlCharactersInPrintedNamesAreShownEscaped) {
  // A name that would retitle the terminal, one that would clear it, and one of a
  // C1 control and bytes that are no UTF-8; an accented letter stays as it is.
  const std::string retitle = "x\x1b]0;owned\x07.spr", clear = "\x1b[2J\xc3\xa9", c1 = "a\xc2\x9b" "b\xff";
  write(retitle, twoByTwo);
  const Answer info = run({"info", path(retitle)});
  EXPECT_EQ(info.status, 0);
  // Only the first line of info is compared. The bytes 1b and 07 must come out as the visible
  // characters \x1b and \x07.
  EXPECT_EQ(info.out.substr(0, info.out.find('\n')), path("x\\x1b]0;owned\\x07.spr") + ": SPR file, 2 x 2 cells");
  for (const auto& [name, shown] :
       std::vector<std::pair<std::string, std::string>>{{clear, "\\x1b[2J\xc3\xa9"}, {c1, "a\\u009bb\\xff"}}) {
    // Neither file was written, so opening it fails and the error message has to print the name.
    const Answer r = run({"spr", path(name), path("out.spr")});
    EXPECT_EQ(r.status, convertFailedStatus);
    EXPECT_EQ(r.err, "varnoke-convert: " + path(shown) + ": No such file or directory\n");
  }
  // An option's text from the command line too.
  const Answer tile = run({"sheet", path(retitle), path("tiles"), "--tile", "\x1b[2J"});
  // In an option's text the control character becomes a question mark, not an escape as in file
  // names.
  EXPECT_EQ(tile.err, "varnoke-convert: --tile \"?[2J\" is not WxH, such as 16x16 (--help for help)\n");
}
