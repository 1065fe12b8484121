// The command line of varnoke-convert: CLI11 for the subcommands and their words,
// the numbers read here by one strict rule, then each conversion run in turn.
#include "varnoke-convert/convert_command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <utility>

#include "convert/basic_program.h"
#include "convert/commands.h"
#include "convert/text_helpers.h"
#include "platform/errors/error_codes.h"
#include "platform/text/ascii_text.h"
#include "varnoke_version.h"

namespace {

constexpr std::string_view programName = "varnoke-convert";
constexpr std::string_view versionText = "varnoke-convert " VARNOKE_VERSION;

constexpr std::string_view filesHelp =
    "IN OUT: one input and the file to write (- as IN reads standard input, as OUT writes standard output); "
    "IN... DIR: each input into the directory DIR, under its base name with the new extension";
constexpr std::string_view selectionHelp =
    "save only the cells L,T,W,H: W x H cells from column L and row T, both counted from 0 (the top-left "
    "cell, which the editor's readout shows as X=1 Y=1)";
constexpr std::string_view selectionFooter =
    "--selection L,T,W,H counts cells from 0: 0,0 is the top-left cell, which the editor's readout shows as "
    "X=1 Y=1. --selection 0,0,16,8 keeps the top-left 16 x 8 cells; --selection 16,0,16,16 the 16 x 16 cells "
    "right of them.";
constexpr std::string_view statusFooter =
    "Exit status: 0 done, 1 an input refused or an output not written (that file as it was; those written "
    "before it are listed), 2 a bad command line.";
// Ends in a space because statusFooter is appended straight after it; basicFooter and infoFooter
// do the same.
constexpr std::string_view filesFooter =
    "- as IN reads standard input, as OUT writes standard output (the file alone, nothing else). Several INs "
    "and a directory as the last argument convert each into that directory. ";
constexpr std::string_view basicFooter =
    "The program includes the merge files by the names given; - as OUT writes it to standard output. ";
constexpr std::string_view infoFooter = "- as IN reads standard input. ";
constexpr std::string_view warningWord = "warning: ";
// A run that writes more files than this shows its progress on a terminal.
constexpr std::size_t progressFrom = 300;

// A command line that cannot be carried out: shown as CLI11's own errors are.
struct CommandLineError {
  // Shown through say with a pointer to --help after it; runConverter then returns
  // badCommandLineStatus.
  std::string message;
};

// The options of every subcommand, as typed: numbers are read afterwards, by
// wholeNumber, so that each is checked before any arithmetic, an empty one too.
struct Arguments {
  // Every subcommand stores its positional words here, the output among them: except for info, the
  // last one is OUT or DIR and not an input.
  std::vector<std::string> files;
  // Optional, so that an option left out differs from one typed with an empty value: the first is
  // skipped, the second reaches its parser and is refused.
  std::optional<std::string> scale, transparent, alphaThreshold, selection;
  // In these an empty string stands for an option that was not given; given() and formatOfWord
  // turn it into nullopt.
  std::string palette, tile, from, to;
  std::string dialect = "qb64", sheetFormat = "spr";
  bool nearest = false;
  bool force = false;
};

// A whole decimal number from `low` to `high`: digits only, no sign, no radix, no
// blanks. Nine digits at most are read, so no value can overflow.
int wholeNumber(std::string_view text, int low, int high, std::string_view what) {
  // The limit is on characters, not on the value: 0000000001 has ten digits and is refused
  // although it means 1. The largest text read, 999999999, fits a 32-bit int.
  constexpr std::size_t mostDigits = 9;
  const bool digits = !text.empty() && text.size() <= mostDigits &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  int value = 0;
  if (digits) {
    for (char c : text) value = value * 10 + (c - '0');
  }
  // A text that is not all digits leaves value at 0, so the range test alone would let "abc" pass
  // as 0 wherever low is 0; digits has to be tested as well.
  if (!digits || value < low || value > high) {
    throw CommandLineError{std::string(what) + " " + quotedExcerpt(text) + " is not a whole number from " +
                           std::to_string(low) + " to " + std::to_string(high)};
  }
  return value;
}

std::optional<int> optionalNumber(const std::optional<std::string>& text, int low, int high, std::string_view what) {
  if (!text) return std::nullopt;
  return wholeNumber(*text, low, high, what);
}

// An empty value typed on the command line, as in --palette "", therefore counts as the option
// left out.
std::optional<std::string> given(const std::string& value) {
  return value.empty() ? std::nullopt : std::optional<std::string>(value);
}

// Empty parts are kept: "1,,3" gives "1", "" and "3", and an empty text gives one empty part. The
// parts are views into the caller's text, which has to outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    // With no separator left, at is npos and substr takes all the rest as the last part.
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    // A separator at the very end leaves an empty text, which the next round adds as a part:
    // "1,2,3," has four parts, and selectionOf then refuses the empty H through wholeNumber.
    text.remove_prefix(at + 1);
  }
}

// L,T,W,H: the left and top within the largest picture read, the width and height
// at most its side.
CellRectangle selectionOf(const std::string& text) {
  const std::vector<std::string_view> parts = split(text, ',');
  if (parts.size() != 4) {
    throw CommandLineError{"--selection " + quotedExcerpt(text) +
                           " is not L,T,W,H: four whole numbers joined by commas"};
  }
  // Braces evaluate from left to right, so the first bad number is the one reported. The origin
  // stops one short of the side because a width or height of at least 1 has to follow it. The
  // picture's real size is not known here, so the rectangle is not compared with it.
  return {wholeNumber(parts[0], 0, largestPngSide - 1, "--selection's L"),
          wholeNumber(parts[1], 0, largestPngSide - 1, "--selection's T"),
          wholeNumber(parts[2], 1, largestPngSide, "--selection's W"),
          wholeNumber(parts[3], 1, largestPngSide, "--selection's H")};
}

// Used by spr, merge and sheet. The sheet subcommand has no --selection, so its selection stays
// unset here. A bad number throws CommandLineError before any conversion starts.
SpriteOptions spriteOptions(const Arguments& a) {
  SpriteOptions o;
  o.palette = given(a.palette);
  o.nearest = a.nearest;
  o.transparent = optionalNumber(a.transparent, 0, 255, "--transparent");
  o.alphaThreshold = optionalNumber(a.alphaThreshold, 0, 255, "--alpha-threshold");
  if (a.selection) o.selection = selectionOf(*a.selection);
  return o;
}

// Standard input holds one file: it cannot be two of the inputs.
void checkStandardInputOnce(const std::vector<std::string>& ins, const std::string& palette) {
  // The palette counts too: "-" as IN together with --palette - makes 2 and is refused. OUT is not
  // among ins, so reading from "-" and writing to "-" in one run is allowed.
  const auto count = std::count_if(ins.begin(), ins.end(), isStandardStream) + (isStandardStream(palette) ? 1 : 0);
  if (count > 1) throw CommandLineError{"standard input (-) can be read as one input only"};
}

// Each IN with the file it is written to: one IN to OUT, or the INs into the
// directory that the last argument names, under their base names with `extension`.
std::vector<std::pair<std::string, std::string>> conversions(const std::vector<std::string>& files,
                                                              std::string_view extension) {
  // Needs at least two entries, which the FILES options of the subcommands that come here demand:
  // the last is taken as the output and the rest as inputs.
  const std::string& last = files.back();
  const std::vector<std::string> ins(files.begin(), files.end() - 1);
  std::vector<std::pair<std::string, std::string>> pairs;
  // This branch is taken for a single IN as well, as long as the last argument is a directory. "-"
  // is ruled out first, so it means standard output whatever the folder holds.
  if (!isStandardStream(last) && isDirectory(last)) {
    const std::string folder = last.ends_with('/') ? last : last + "/";
    std::set<std::string> outs;
    for (const std::string& in : ins) {
      if (isStandardStream(in)) {
        throw CommandLineError{"standard input (-) has no name to write into " + last + ": give OUT a file name"};
      }
      const std::string out = folder + baseNameOf(in) + std::string(extension);
      // Inputs from different folders can share a base name: a/frog.png and b/frog.png would both
      // become frog.SPR in DIR, the second over the first. All pairs are built before the first
      // conversion, so the clash is found with nothing written.
      if (!outs.insert(out).second) throw CommandLineError{"two INs would both be written as " + out};
      pairs.emplace_back(in, out);
    }
  } else if (ins.size() > 1) {
    throw CommandLineError{"several INs go into a directory, and " + last + " is not one"};
  } else {
    // Just one IN is left here, and OUT is used as typed: extension plays no part.
    pairs.emplace_back(ins.front(), last);
  }
  return pairs;
}

// One line on standard error after the program's name, every control character
// in it shown escaped, since it may hold names and texts from outside.
void say(std::ostream& err, std::string_view line) { err << programName << ": " << printableText(line) << "\n"; }

// What a run has written, and the progress it shows: "N of M files written" on
// standard error, rewritten in place as the run goes on, when standard error is a
// terminal and the run writes more than progressFrom files.
class Run {
 public:
  // Keeps a reference to err, which has to outlive the Run, but its own copy of terminals.
  Run(std::ostream& err, const Terminals& terminals) : err_(err), terminals_(terminals) {}
  const Terminals& terminals() const { return terminals_; }
  // Has to come before the first written() for progress to show. Without it shown_ stays false,
  // which also keeps written() from dividing by a total_ of 0.
  void plan(std::size_t count) {
    total_ = count;
    // Strictly more: 300 files run silently, 301 show the line.
    shown_ = terminals_.error && count > progressFrom;
  }
  void written(const std::string& path) {
    // Just the first few names and the latest one are kept, so memory does not grow with the
    // number of files.
    if (files_.size() < namesListed) files_.push_back(path);
    last_ = path;
    // Counts this file too. The integer percentages before and after it are compared: of 1000
    // files, the 9th gives 900 / 1000 = 0 and the 10th 1000 / 1000 = 1, so the line is redrawn at
    // the 10th, the 20th and so on.
    const std::size_t done = ++count_;
    // A hundred steps at most, so that a run of millions spends nothing on them.
    if (shown_ && (done == total_ || done * 100 / total_ != (done - 1) * 100 / total_)) {
      // The carriage return goes back to the start of the same line. The count only grows, so each
      // text is at least as long as the one it covers and leaves no remains. With no newline to
      // push it out, the text is flushed.
      err_ << "\r" << programName << ": " << done << " of " << total_ << " files written" << std::flush;
      lineOpen_ = true;
    }
  }
  // Ends the progress line, before any other message and at the end.
  void endLine() {
    // The flag makes a second call harmless: runEach and the warning sink both call this without
    // knowing whether a line is open.
    if (lineOpen_) err_ << "\n";
    lineOpen_ = false;
  }
  // The files written, each named when there are a few, else the first and the
  // last of them with their count; empty when none is.
  std::string writtenText() const {
    // Up to ten files, files_ holds every name, joined as "a.png, b.png". From the eleventh on it
    // lacks some, and the text becomes "11 files, a.png to k.png".
    if (count_ <= namesListed) {
      std::string text;
      for (const std::string& name : files_) text += (text.empty() ? "" : ", ") + name;
      return text;
    }
    return std::to_string(count_) + " files, " + files_.front() + " to " + last_;
  }

 private:
  // The most files a message names one by one.
  static constexpr std::size_t namesListed = 10;
  std::ostream& err_;
  Terminals terminals_;
  std::size_t total_ = 0, count_ = 0;
  bool shown_ = false, lineOpen_ = false;
  std::vector<std::string> files_;
  std::string last_;
};

// Runs the conversions in turn, stopping at the first failure, which is shown with
// the files written before it.
int runEach(const std::function<void(Run& run)>& convert, Run& run, std::ostream& err) {
  // Filled by the handlers and shown after them, so that both kinds of failure share one ending.
  // Other exceptions, CommandLineError among them, pass through to runConverter.
  std::string failure;
  try {
    convert(run);
    run.endLine();
    return 0;
  } catch (const ConvertFailure& f) {
    failure = failureText(f);
  } catch (const std::bad_alloc&) {
    // Caught here as well as in runConverter, because only here can the files already written be
    // listed after the message.
    failure = codeText(errorCodes::outOfMemory);
  }
  // Without this the error would be appended to an open progress line.
  run.endLine();
  say(err, failure);
  if (const std::string written = run.writtenText(); !written.empty()) say(err, "written before the error: " + written);
  return convertFailedStatus;
}

// A binary file is not written to a terminal, where it would show as noise and
// could set the terminal's modes, as compressors refuse.
void refuseBinaryToTerminal(const std::string& out, std::string_view what, const Run& run) {
  if (isStandardStream(out) && run.terminals().output) {
    // Thrown as a ConvertFailure and not as a CommandLineError, so runEach reports it and the
    // status is 1, not 2.
    throw ConvertFailure{shownName(out, true), 0,
                         "a terminal: " + std::string(what) + " is not written to one (redirect it to a file or a pipe)"};
  }
}

int convertFiles(const std::vector<std::pair<std::string, std::string>>& pairs,
                 const std::function<void(const std::string& in, const std::string& out)>& convert, Run& run,
                 std::ostream& err) {
  return runEach(
      [&](Run& each) {
        // each is the same object as run, handed back by runEach.
        each.plan(pairs.size());
        // Several INs into a folder are one batch of files.
        std::optional<OutputBatch> batch;
        if (pairs.size() > 1) batch.emplace();
        for (const auto& [in, out] : pairs) {
          convert(in, out);
          // Reached only when convert returned, so a file that failed is not listed as written.
          each.written(out);
        }
        // Skipped when a conversion throws: the batch is then destroyed during unwinding without
        // finish() having been called.
        if (batch) batch->finish();
      },
      run, err);
}

// For an empty word nullopt goes on to convertPalette, which then gets no format named by the
// user.
std::optional<PaletteFormat> formatOfWord(const std::string& word) {
  return word.empty() ? std::nullopt : paletteFormatOfWord(word);
}

// An empty or unknown word gives an empty extension. The palette branch of run refuses a directory
// without --to beforehand, so the empty one is never used to build a name.
std::string_view extensionOfWord(const std::string& word) {
  for (const PaletteFormatName& name : paletteFormatNames()) {
    if (name.word == word) return name.extension;
  }
  return {};
}

// The sheet's tile, WxH: each side 1 to the editor's 32.
std::pair<int, int> tileOf(const std::string& text) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw CommandLineError{"--tile " + quotedExcerpt(text) + " is not WxH, such as 16x16"};
  // Only the first x separates: 16x8 gives 16 and 8, while 16x8x2 leaves "8x2" as H, which
  // wholeNumber refuses.
  return {wholeNumber(std::string_view(text).substr(0, x), 1, gridSize, "--tile's W"),
          wholeNumber(std::string_view(text).substr(x + 1), 1, gridSize, "--tile's H")};
}

// Shared by spr, merge and sheet. The png subcommand declares its own --palette and --transparent,
// since there they describe the PNG being written and not the matching of pixels.
void addMatchingOptions(CLI::App& command, Arguments& a) {
  command.add_option("--palette", a.palette,
                     "the palette that a colour PNG's pixels are matched to, in its file's own levels: a palette "
                     "file of any format, or a PNG's palette (default: VGA)");
  command.add_flag("--nearest", a.nearest, "give pixels of no palette colour their nearest one");
  command.add_option("--transparent", a.transparent,
                     "the attribute A, 0 to 255, of a colour PNG's pixels that are not opaque");
  command.add_option("--alpha-threshold", a.alphaThreshold,
                     "T, 0 to 255: pixels of alpha T and above are opaque, those below transparent (default: only "
                     "alpha 255 is opaque, only 0 transparent, and any other alpha is refused without "
                     "--transparent)");
}

// The subcommands, each with the options it takes.
struct Commands {
  // These pointers belong to the CLI::App that made them and are valid while it lives. After
  // parsing, each App converts to true if its subcommand was used, which is how run picks the
  // branch.
  CLI::App* png = nullptr;
  CLI::App* spr = nullptr;
  CLI::App* merge = nullptr;
  CLI::App* sheet = nullptr;
  CLI::App* palette = nullptr;
  CLI::App* basic = nullptr;
  CLI::App* info = nullptr;
};

// CLI11 keeps references to the fields of a and fills them during parse, so a has to stay in place
// until then. Several subcommands bind the same field, which is harmless as a command line holds
// just one of them.
Commands addCommands(CLI::App& app, Arguments& a) {
  Commands c;
  c.png = app.add_subcommand("png", "an SPR or merge file (or an indexed PNG) as an indexed PNG of its attributes");
  // The minimum of two is what conversions and run rely on when they take the last entry as the
  // output; -1 leaves the number open.
  c.png->add_option("FILES", a.files, std::string(filesHelp))->required()->expected(2, -1);
  c.png->add_option("--palette", a.palette,
                    "the PNG's palette: a palette file of any format, or a PNG's palette (default: VGA)");
  c.png->add_option("--scale", a.scale, "each cell as N x N pixels, N 1 to 64");
  c.png->add_option("--transparent", a.transparent, "mark attribute A (0 to 255) transparent");
  c.png->footer(std::string(filesFooter) + std::string(statusFooter));

  const auto spriteCommand = [&](const char* name, const char* help) {
    CLI::App* command = app.add_subcommand(name, help);
    command->add_option("FILES", a.files, std::string(filesHelp))->required()->expected(2, -1);
    addMatchingOptions(*command, a);
    command->add_option("--selection", a.selection, std::string(selectionHelp));
    command->footer(std::string(selectionFooter));
    return command;
  };
  c.spr = spriteCommand("spr", "a PNG, SPR or merge file as the editor's SPR file");
  c.merge = spriteCommand("merge", "a PNG, SPR or merge file as the editor's BASIC merge file");

  c.sheet = app.add_subcommand("sheet", "a sprite sheet cut into tiles, one SPR or merge file each");
  // Exactly two, because run reads files[0] and files[1] directly.
  c.sheet->add_option("FILES", a.files, "IN DIR: the sheet (a PNG), and the directory for the tiles' files")
      ->required()
      ->expected(2);
  c.sheet->add_option("--tile", a.tile, "WxH: each tile's width and height in cells, 1 to 32 each")->required();
  c.sheet->add_option("--to", a.sheetFormat, "spr (the default) or merge")->check(CLI::IsMember({"spr", "merge"}));
  addMatchingOptions(*c.sheet, a);
  c.sheet->add_flag("--force", a.force,
                    "replace files of the tiles' names that are there, and cut more than 10,000 tiles");
  c.sheet->footer(
      "The tiles run left to right, then top to bottom; each file is the one spr or merge writes with "
      "--selection for that tile. They are named for the editor's F3: 8.3, in capitals, the IN's base name "
      "cut to leave room for the tile's number from 1, zero-padded so that the names sort in reading order "
      "(frogs.png in 12 tiles: FROGS01.SPR to FROGS12.SPR). DIR is made when it is missing; a file there of a "
      "tile's name is not replaced without --force. " + std::string(statusFooter));

  // Both lists come from the format table, so a format added there is accepted by --from, and by
  // --to unless it is png.
  std::vector<std::string> words, written;
  for (const PaletteFormatName& name : paletteFormatNames()) {
    words.emplace_back(name.word);
    if (name.format != PaletteFormat::png) written.emplace_back(name.word);
  }
  c.palette = app.add_subcommand("palette", "a palette from one format into another, or a PNG's palette");
  c.palette->add_option("FILES", a.files, std::string(filesHelp))->required()->expected(2, -1);
  c.palette->add_option("--from", a.from,
                        "IN's format: palette, gpl, pal, hex, vga, dac or png (default: a PNG by its content, the "
                        "others by name)")
      ->check(CLI::IsMember(words));
  c.palette->add_option("--to", a.to, "OUT's format, any but png (default: by name; needed for a directory)")
      ->check(CLI::IsMember(written));
  c.palette->footer(std::string(filesFooter) + std::string(statusFooter));

  c.basic = app.add_subcommand("basic", "a BASIC program that draws the sprites of merge files");
  c.basic->add_option("FILES", a.files, "IN... OUT: the merge files, then the BASIC program to write")
      ->required()
      ->expected(2, -1);
  c.basic->add_option("--dialect", a.dialect, "qb64 or fb (FreeBASIC)")->check(CLI::IsMember({"qb64", "fb"}));
  c.basic->add_option("--palette", a.palette,
                      "a palette file of any format, or a PNG's palette, whose entries the program sets");
  c.basic->footer(std::string(basicFooter) + std::string(statusFooter));

  c.info = app.add_subcommand("info", "what sprite files hold");
  // One is enough here: info writes no file, so every argument is an input.
  c.info->add_option("FILES", a.files, "IN...: PNG, SPR or merge files (- for standard input)")
      ->required()
      ->expected(1, -1);
  c.info->add_option("--palette", a.palette, "the palette that a colour PNG is matched to (default: VGA)");
  c.info->footer(std::string(infoFooter) + std::string(statusFooter));
  return c;
}

int run(const Commands& c, const Arguments& a, std::ostream& out, std::ostream& err, Run& each) {
  // Takes off the output argument, which info does not have.
  const std::vector<std::string> ins(a.files.begin(), a.files.end() - (*c.info ? 0 : 1));
  checkStandardInputOnce(ins, a.palette);
  if (*c.png) {
    PngOptions options;
    options.palette = given(a.palette);
    options.scale = optionalNumber(a.scale, 1, 64, "--scale").value_or(1);
    options.transparent = optionalNumber(a.transparent, 0, 255, "--transparent");
    // The pairs are worked out before convertFiles is entered, so a bad set of files ends as a
    // command line error with status 2 and nothing converted.
    return convertFiles(conversions(a.files, ".png"),
                        [&](const std::string& in, const std::string& to) {
                          refuseBinaryToTerminal(to, "a PNG", each);
                          convertToPng(in, to, options);
                        },
                        each, err);
  }
  if (*c.spr || *c.merge) {
    const SpriteOptions options = spriteOptions(a);
    const bool spr = static_cast<bool>(*c.spr);
    return convertFiles(conversions(a.files, spr ? ".SPR" : ".BAS"),
                        [&](const std::string& in, const std::string& to) {
                          // Only SPR output is kept off a terminal; a merge file may be shown on
                          // one.
                          if (spr) refuseBinaryToTerminal(to, "an SPR file", each);
                          spr ? convertToSpr(in, to, options) : convertToMerge(in, to, options);
                        },
                        each, err);
  }
  if (*c.sheet) {
    SheetOptions options;
    options.sprite = spriteOptions(a);
    std::tie(options.tileWidth, options.tileHeight) = tileOf(a.tile);
    // The check on --to lets only spr and merge through, so whatever is not merge is spr.
    options.format = a.sheetFormat == "merge" ? SpriteFile::merge : SpriteFile::spr;
    options.force = a.force;
    return runEach(
        [&](Run& tiles) {
          // Lives inside the callback, so a failure in cutSheet destroys it before runEach reports
          // the error, and finish() is reached only after the whole sheet is cut.
          OutputBatch batch;
          // The number of tiles is not known here, so cutSheet passes it to plan through the
          // second callback and reports each path through the first.
          cutSheet(
              a.files[0], a.files[1], options, [&](const std::string& path) { tiles.written(path); },
              [&](std::size_t count) { tiles.plan(count); });
          batch.finish();
        },
        each, err);
  }
  if (*c.palette) {
    const std::string& last = a.files.back();
    // Without --to the extension would be empty and the files in the directory would get bare base
    // names. "-" and a plain OUT file need no such name.
    if (a.to.empty() && !isStandardStream(last) && isDirectory(last)) {
      throw CommandLineError{"palettes written into a directory need --to, which names their format"};
    }
    return convertFiles(conversions(a.files, extensionOfWord(a.to)),
                        [&](const std::string& in, const std::string& to) {
                          // With no --to the left side is nullopt, which equals no format.
                          if (formatOfWord(a.to) == PaletteFormat::dac) refuseBinaryToTerminal(to, "a DAC dump", each);
                          convertPalette(in, to, formatOfWord(a.from), formatOfWord(a.to));
                        },
                        each, err);
  }
  if (*c.basic) {
    const BasicDialect dialect = a.dialect == "fb" ? BasicDialect::freebasic : BasicDialect::qb64;
    return runEach(
        [&](Run& program) {
          // All the merge files go into one program, so there is a single output and no plan()
          // call, hence no progress line.
          writeBasicProgram(ins, a.files.back(), dialect, given(a.palette));
          program.written(a.files.back());
        },
        each, err);
  }
  // Reached for info, the one subcommand left, since parsing demands exactly one. It records no
  // files, so an error here is shown without a list of written ones.
  return runEach(
      [&](Run&) {
        for (const std::string& in : ins) {
          const std::string report = describeSprite(in, given(a.palette));
          // Each line as it is, the names in it with their control characters escaped.
          for (std::size_t at = 0; at < report.size();) {
            // The report is cut into lines before escaping, because printableText would escape the
            // newlines too. On a last line without one, end is npos and the huge length is trimmed
            // by substr to what remains.
            const std::size_t end = report.find('\n', at);
            out << printableText(std::string_view(report).substr(at, end - at)) << "\n";
            // A report ending in a newline makes end + 1 its size, which stops the loop without
            // printing an extra empty line.
            at = end == std::string::npos ? report.size() : end + 1;
          }
        }
      },
      each, err);
}

// A first argument that names no subcommand (and is no option) is named back.
void checkSubcommand(const std::vector<std::string>& arguments, const CLI::App& app) {
  // An empty command line is left to CLI11, which reports the missing subcommand itself.
  if (arguments.empty() || arguments[0].starts_with('-')) return;
  std::string names;
  // The filter that accepts everything matters: without one CLI11 returns just the subcommands
  // already parsed, and nothing is parsed yet at this point.
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) {
    if (command->get_name() == arguments[0]) return;
    names += (names.empty() ? "" : ", ") + command->get_name();
  }
  throw CommandLineError{quotedExcerpt(arguments[0]) + " is not a subcommand; they are " + names};
}

// Warnings go to standard error while the converter runs, after any progress line.
class WarningsShown {
 public:
  WarningsShown(std::ostream& err, Run& run) {
    // The sink holds references to err and run, so this object has to be destroyed before either
    // of them; runConverter declares it after its Run for that reason.
    setWarningSink([&err, &run](const std::string& line) {
      run.endLine();
      say(err, std::string(warningWord) + line);
    });
  }
  // Clears the sink, so that a later warning cannot reach a stream or a Run that is gone.
  ~WarningsShown() { setWarningSink({}); }
  // The destructor of a copy would clear the sink while the first object is still in use.
  WarningsShown(const WarningsShown&) = delete;
  WarningsShown& operator=(const WarningsShown&) = delete;
};

}  // namespace

int runConverter(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const Terminals& terminals) {
  CLI::App app{"Carries sprites and palettes between Varnoke's files and other tools.", std::string(programName)};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string(versionText));
  app.footer(std::string(filesFooter) + std::string(statusFooter));
  Arguments arguments_;
  // Points into app and is filled through arguments_, so all three live to the end of the
  // function.
  const Commands commands = addCommands(app, arguments_);

  // CLI11's parse on a vector takes the words from its back, so they have to be handed over in
  // reverse.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    // Runs before parse, so that a mistyped subcommand gets the list of valid ones and not CLI11's
    // general error.
    checkSubcommand(arguments, app);
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    // The calls for help and version derive from ParseError, so their handlers have to stand
    // before that one, or asking for help would end as a bad command line.
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    say(err, std::string(e.what()) + " (--help for help)");
    return badCommandLineStatus;
  } catch (const CommandLineError& e) {
    say(err, e.message + " (--help for help)");
    return badCommandLineStatus;
  }
  Run each(err, terminals);
  const WarningsShown warnings(err, each);
  try {
    // Command line errors still arise here, since numbers, selections and file pairs are read only
    // after parsing.
    return run(commands, arguments_, out, err, each);
  } catch (const CommandLineError& e) {
    say(err, e.message + " (--help for help)");
    return badCommandLineStatus;
  } catch (const std::bad_alloc&) {
    // Covers memory running out outside runEach, such as while the options or file pairs are
    // built.
    say(err, codeText(errorCodes::outOfMemory));
    return convertFailedStatus;
  }
}

int finishStandardOutput(const std::string& text, int status, std::ostream& err) {
  try {
    // Nothing is written for an empty text, as when a conversion has sent its file to standard
    // output itself.
    if (!text.empty()) writeBytes(std::string(standardStream), text);
  } catch (const ConvertFailure& failure) {
    say(err, failureText(failure));
    // An earlier failure keeps its status: 2 stays 2, and only 0 becomes 1.
    return status != 0 ? status : convertFailedStatus;
  }
  return status;
}
