// The subcommands: reading the input, converting, and writing the output through
// the file services (host paths, a failure raised as the platform's error code).
#include "convert/commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "convert/png_codec.h"
#include "convert/text_helpers.h"
#include "files/merge_file.h"
#include "files/spr_file.h"
#include "platform/text/ascii_text.h"

namespace {

// The base part of an 8.3 name, which a tile's number shares with the IN's name.
constexpr std::size_t nameBaseLength = 8;
// Stands in when the input is standard input or its name holds no usable character. It is cut like
// any other base: with 1,200 tiles the first name begins SHEE0001.
constexpr std::string_view sheetBaseWhenNone = "SHEET";
// More tiles than this are more files than a sprite sheet plausibly means: they
// are written only with --force.
constexpr int mostTilesUnasked = 10000;

// The directory and any missing above it; an error names it with the system's
// reason.
void makeDirectory(const std::string& directory) {
  // The error_code overload reports a failure without throwing a filesystem_error, so that callers
  // meet only ConvertFailure. A directory that is there already is no error.
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) throw ConvertFailure{directory, 0, error.message()};
}

// Each comparison is made without a sum that could overflow, whatever the numbers.
bool liesWithin(const CellRectangle& r, const SpriteCells& sprite) {
  // The order of the tests matters: once left is known to be at least 0 and below the sprite's
  // width, width - left is at least 1 and cannot overflow. In a sprite 32 wide, left 30 with width
  // 5 fails, since 5 > 2.
  return r.width >= 1 && r.height >= 1 && r.left >= 0 && r.top >= 0 && r.left < sprite.width &&
         r.top < sprite.height && r.width <= sprite.width - r.left && r.height <= sprite.height - r.top;
}

// Serves both the user's selection and the tiles of a sheet; `in` is used only for the message.
// The bounds are checked before any cell is read, because the copy below does no checking of its
// own.
SpriteCells cutOut(const SpriteCells& sprite, const CellRectangle& r, const std::string& in) {
  if (!liesWithin(r, sprite)) {
    throw ConvertFailure{shownName(in, false), 0,
                         "the selection " + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                             std::to_string(r.width) + "," + std::to_string(r.height) +
                             " does not lie within the sprite's " + sizeText(sprite.width, sprite.height) + " cells"};
  }
  SpriteCells cut(r.width, r.height);
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) cut.at(x, y) = sprite.at(r.left + x, r.top + y);
  }
  return cut;
}

// The palette in use, as messages name it.
std::string paletteInUseName(const std::optional<std::string>& palette) {
  return palette ? "the palette of " + shownName(*palette, false) : std::string("the VGA default");
}

// The first entry of an indexed PNG's own palette that a pixel uses and that the
// VGA's levels of `colours` show as another colour; none for any other input.
std::optional<std::size_t> firstOtherColour(const SpriteInput& input, const ColourTable& colours) {
  // An SPR or merge file has no PNG details to look into, and a colour PNG's pixels were matched
  // to the palette in use rather than kept as indices.
  if (!input.png || !input.png->indexed) return std::nullopt;
  // The set drops repeats and sorts, so the entry reported is the lowest one that differs, not the
  // one met first in the picture.
  const std::set<std::uint8_t> used(input.sprite.cells.begin(), input.sprite.cells.end());
  const std::vector<Rgba>& own = input.png->colourMap;
  for (const std::uint8_t a : used) {
    // A pixel may name an entry past the end of a short colour map; there is no colour to compare
    // then, and own[a] would read out of bounds.
    if (a >= own.size()) continue;
    // Both colours are brought to 6-bit levels first, so a difference that the VGA cannot show
    // gives no warning.
    if (sixBitEntry({own[a][0], own[a][1], own[a][2]}) != sixBitEntry(colours[a])) return a;
  }
  return std::nullopt;
}

// The files keep an indexed PNG's indices, not its colours: says so, once, when
// the palette in use shows one of them otherwise, with the command that takes the
// PNG's palette along.
void warnOfOtherColours(const SpriteInput& input, const std::string& in, const ColourTable& colours,
                        const std::optional<std::string>& palette) {
  const std::optional<std::size_t> entry = firstOtherColour(input, colours);
  if (!entry) return;
  // input.png holds a value here: firstOtherColour returns an entry only for an indexed PNG.
  const Rgba& own = input.png->colourMap[*entry];
  warn(shownName(in, false),
       "the PNG's own palette has " + levelsText({own[0], own[1], own[2]}) + " at entry " + std::to_string(*entry) +
           ", " + paletteInUseName(palette) + " " + levelsText(colours[*entry]) +
           ": the attributes are kept, not the colours (varnoke-convert palette " + shellWord(in) +
           " PALETTE writes the PNG's palette as a PALETTE file)");
}

// The whole input as the editor's files take it: a colour PNG's pixels taken by a
// rule each (exact colours unless --nearest, transparency by --transparent), or
// the input refused with the option that would take the others.
SpriteCells takenCells(const std::string& in, const SpriteOptions& options) {
  // The palette is read before the input because a colour PNG's pixels are matched against it
  // while the input is being decoded.
  const ColourTable colours = paletteFrom(options.palette);
  SpriteInput input = spriteFrom(in, {colours, options.transparent, options.alphaThreshold});
  warnOfOtherColours(input, in, colours, options.palette);
  const std::vector<std::string> untaken = untakenPixels(input, options.nearest);
  // All the reasons go into one failure, parted by semicolons, so that the user learns of every
  // option needed in a single run.
  if (!untaken.empty()) {
    std::string message;
    for (const std::string& text : untaken) message += (message.empty() ? "" : "; ") + text;
    throw ConvertFailure{shownName(in, false), 0, message};
  }
  // The sprite is a member of a local, which a plain return would copy; the move hands its cells
  // over instead.
  return std::move(input.sprite);
}

// Hands the sprite back unchanged when it fits; a side of exactly gridSize passes. `selected`
// changes only the wording: the hint at --selection is left out for a user who has already given
// one.
SpriteCells withinTheGrid(SpriteCells sprite, const std::string& in, bool selected) {
  if (sprite.width > gridSize || sprite.height > gridSize) {
    throw ConvertFailure{shownName(in, false), 0,
                         (selected ? "the selection of " : "the sprite of ") + sizeText(sprite.width, sprite.height) +
                             " is larger than the editor's " + sizeText(gridSize, gridSize) +
                             (selected ? "" : " (--selection takes a part)")};
  }
  return sprite;
}

// The cells that an SPR or merge file gets: the pixels taken, the selection, and
// no more than the editor's 32 x 32.
SpriteCells cellsForEditor(const std::string& in, const SpriteOptions& options) {
  // The selection is cut before the size is checked, so a 16 x 16 part of a 320 x 200 picture is
  // accepted although the whole would be refused. The pixels are judged earlier still: an untaken
  // colour outside the selection also refuses the input.
  const SpriteCells whole = takenCells(in, options);
  return withinTheGrid(options.selection ? cutOut(whole, *options.selection, in) : whole, in,
                       options.selection.has_value());
}

// The writers must use the path handed to them and not `out`: for standard output, writeOutput
// passes a scratch file's name and copies that file out afterwards.
void writeSpriteFile(const SpriteCells& sprite, const std::string& out, SpriteFile format) {
  if (format == SpriteFile::spr) {
    writeOutput(out, [&](const std::string& path) { writeSprFile(sprite, path); });
  } else {
    // The block is built before writeOutput is called, so a failure in building it comes before
    // any output is begun.
    const std::vector<std::uint8_t> block = imageBlockOf(sprite);
    writeOutput(out, [&](const std::string& path) { writeMergeFile(block, path); });
  }
}

// Lists each attribute once in rising order: cells 0, 15, 4, 0 give "attributes used (3): 0 4 15".
std::string attributesUsed(const SpriteCells& sprite) {
  const std::set<int> used(sprite.cells.begin(), sprite.cells.end());
  std::string text = "attributes used (" + std::to_string(used.size()) + "):";
  for (int a : used) text += " " + std::to_string(a);
  return text;
}

// The numbers are the PNG standard's colour types; it defines no others, and an unknown one is
// shown by its number.
std::string colourTypeName(int type) {
  switch (type) {
    case 0: return "grey";
    case 2: return "RGB";
    case 3: return "indexed";
    case 4: return "grey with alpha";
    case 6: return "RGBA";
  }
  return "colour type " + std::to_string(type);
}

// Whether an indexed PNG's own palette shows its entries as the VGA default does.
std::string ownPaletteText(const std::vector<Rgba>& own) {
  // Kept for the message alone, which shows levels as a ColourTable has them; the comparison below
  // uses the 6-bit default itself.
  const ColourTable vga = coloursOf(defaultPalette());
  std::size_t differing = 0;
  std::optional<std::size_t> first;
  // Unlike firstOtherColour, this counts entries whether or not a pixel uses them. Both sizes
  // bound the loop, since a PNG's palette may be shorter than the VGA's.
  for (std::size_t a = 0; a < own.size() && a < vga.size(); ++a) {
    if (sixBitEntry({own[a][0], own[a][1], own[a][2]}) == defaultPalette()[a]) continue;
    ++differing;
    if (!first) first = a;
  }
  if (!first) return "the VGA default's colours";
  const Rgba& entry = own[*first];
  // Worded to follow describeSprite's "palette entries: 16, ", as in "of which 2 differ from the
  // VGA default, the first at entry 5".
  return "of which " + std::to_string(differing) + (differing == 1 ? " differs" : " differ") +
         " from the VGA default, the first at entry " + std::to_string(*first) + " (" +
         levelsText({entry[0], entry[1], entry[2]}) + " where the default has " + levelsText(vga[*first]) + ")";
}

}  // namespace

ColourTable paletteFrom(const std::optional<std::string>& path, std::optional<PaletteFormat> format) {
  if (!path) return coloursOf(defaultPalette());
  // Read outside the try block: readInput's failures already carry the file's name.
  const std::vector<std::uint8_t> bytes = readInput(*path);
  try {
    // A PNG is told by its content, whatever its name.
    return readPalette(bytes, format.value_or(isPng(bytes) ? PaletteFormat::png : paletteFormatOfName(*path)));
  } catch (const FormatError& e) {
    // A FormatError knows the line but not the file. With both, failureText prints "name:line:
    // message"; a line of 0 is left out of the text.
    throw ConvertFailure{shownName(*path, false), e.line, e.message};
  }
}

SpriteInput spriteFrom(const std::string& path, const ColourMatching& matching) {
  const std::vector<std::uint8_t> bytes = readInput(path);
  try {
    return readSprite(bytes, matching);
  } catch (const FormatError& e) {
    throw ConvertFailure{shownName(path, false), e.line, e.message};
  }
}

void convertToPng(const std::string& in, const std::string& out, const PngOptions& options) {
  const ColourTable colours = paletteFrom(options.palette);
  const SpriteInput input = spriteFrom(in, {colours, std::nullopt, std::nullopt});
  // The format is tested first because input.png may be empty for the other formats, and reading
  // through it then would be undefined.
  if (input.format == SpriteFormat::png && !input.png->indexed) {
    throw ConvertFailure{shownName(in, false), 0,
                         "already a colour PNG; the png subcommand takes an SPR, merge or indexed PNG file"};
  }
  warnOfOtherColours(input, in, colours, options.palette);
  std::string png;
  try {
    // The whole PNG is made in memory before writeBytes runs, so a failure here leaves the output
    // untouched. The failure names the output, as the input has been read successfully by now.
    png = pngOfSprite(input.sprite, sixBitPalette(colours), options.scale, options.transparent);
  } catch (const FormatError& e) {
    throw ConvertFailure{shownName(out, true), 0, e.message};
  }
  writeBytes(out, png);
}

// The cells are worked out as an argument, so every refusal of the input comes before the output
// is begun; convertToMerge relies on the same order.
void convertToSpr(const std::string& in, const std::string& out, const SpriteOptions& options) {
  writeSpriteFile(cellsForEditor(in, options), out, SpriteFile::spr);
}

void convertToMerge(const std::string& in, const std::string& out, const SpriteOptions& options) {
  writeSpriteFile(cellsForEditor(in, options), out, SpriteFile::merge);
}

void convertPalette(const std::string& in, const std::string& out, std::optional<PaletteFormat> from,
                    std::optional<PaletteFormat> to) {
  // Settled before the input is read, so that a PNG as output is refused at once. Standard output
  // has no name to tell a format by and gets the editor's.
  const PaletteFormat format = to.value_or(isStandardStream(out) ? PaletteFormat::editor : paletteFormatOfName(out));
  if (format == PaletteFormat::png) {
    throw ConvertFailure{shownName(out, true), 0,
                         "a palette is read from a PNG, not written as one: give OUT a palette's name or --to"};
  }
  const ColourTable colours = paletteFrom(in, from);
  // The VGA's DAC holds 6 bits a level, and so do the editor's PALETTE files.
  if (format == PaletteFormat::editor || format == PaletteFormat::dac) warnOfRoundedLevels(in, colours);
  writeBytes(out, paletteText(colours, format));
}

void warnOfRoundedLevels(const std::string& in, const ColourTable& colours) {
  // Only the first rounded entry is reported, however many there are. The colours go to 6 bits and
  // back for the message, which thus shows both levels on the same scale.
  const std::optional<std::size_t> rounded = firstRoundedEntry(colours);
  if (!rounded) return;
  warn(shownName(in, false), "its levels were rounded to the VGA's 6 bits (entry " + std::to_string(*rounded) + ": " +
                                 levelsText(colours[*rounded]) + " is now " +
                                 levelsText(coloursOf(sixBitPalette(colours))[*rounded]) + ")");
}

std::string describeSprite(const std::string& in, const std::optional<std::string>& palette) {
  const SpriteInput input = spriteFrom(in, {paletteFrom(palette), std::nullopt, std::nullopt});
  const SpriteCells& sprite = input.sprite;
  std::string text = shownName(in, false) + ": " + std::string(spriteFormatName(input.format));
  if (input.png) {
    text += ", " + colourTypeName(input.png->colourType) + " (colour type " + std::to_string(input.png->colourType) +
            ", " + std::to_string(input.png->bitDepth) + " bits)";
  }
  text += ", " + sizeText(sprite.width, sprite.height) + (input.format == SpriteFormat::png ? " pixels\n" : " cells\n");
  // Only a remark here, since nothing is written; cellsForEditor refuses the same size.
  if (sprite.width > gridSize || sprite.height > gridSize) {
    text += "larger than the editor's " + sizeText(gridSize, gridSize) + "\n";
  }
  text += attributesUsed(sprite) + "\n";
  if (input.png && input.png->indexed) {
    text += "palette entries: " + std::to_string(input.png->colourMap.size()) + ", " +
            ownPaletteText(input.png->colourMap) + "\n";
  }
  if (input.png && !input.png->indexed) {
    // Asked without --nearest, so the lines name the pixels that have no exact palette colour.
    const std::vector<std::string> untaken = untakenPixels(input, false);
    if (untaken.empty()) text += "every pixel matches a palette colour exactly\n";
    for (const std::string& line : untaken) text += line + "\n";
  }
  if (input.merge) {
    // The count that follows from the header's width and height, shown beside the file's own when
    // the two disagree.
    const int written = wordCount(sprite.width, sprite.height);
    text += "count " + std::to_string(input.merge->count) +
            (input.merge->countAsWritten
                 ? ": agrees with the header, as the editor writes it\n"
                 : ": disagrees with the header; the editor writes " + std::to_string(written) + " for " +
                       sizeText(sprite.width, sprite.height) + "\n");
  }
  return text;
}

// The number's width comes from `count`, not from `number`. For hero-walk.png cut into 12 tiles,
// two digits leave six characters of HERO-WALK, and tile 3 as an SPR file is HERO-W03.SPR.
std::string sheetTileName(const std::string& in, int number, int count, SpriteFile format) {
  const std::size_t digits = std::to_string(count).size();
  std::string base;
  // Standard input is replaced by an empty name because its "-" is an allowed character and would
  // otherwise become the base.
  for (char c : upperAscii(isStandardStream(in) ? std::string() : baseNameOf(in))) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') base += c;
  }
  if (base.empty()) base = sheetBaseWhenNone;
  // The inner limit keeps the unsigned subtraction from wrapping and leaves the base at least one
  // character; the outer one keeps resize from padding a short base with NULs.
  base.resize(std::min(base.size(), nameBaseLength - std::min(digits, nameBaseLength - 1)));
  std::string numeral = std::to_string(number);
  // The comparison guards an unsigned subtraction: a number with more digits than `count` gets no
  // zeros.
  numeral.insert(0, digits > numeral.size() ? digits - numeral.size() : 0, '0');
  return base + numeral + (format == SpriteFile::spr ? ".SPR" : ".BAS");
}

// The order keeps a refusal free of side effects: the arguments, the sheet and the tile count are
// checked before the directory is made, and the names before the first tile is written.
void cutSheet(const std::string& in, const std::string& directory, const SheetOptions& options,
              const std::function<void(const std::string& path)>& written,
              const std::function<void(std::size_t count)>& planned) {
  const int tileWidth = options.tileWidth, tileHeight = options.tileHeight;
  if (tileWidth < 1 || tileHeight < 1 || tileWidth > gridSize || tileHeight > gridSize) {
    throw ConvertFailure{shownName(in, false), 0,
                         "a tile of " + sizeText(tileWidth, tileHeight) + " cells: each side must be 1 to " +
                             std::to_string(gridSize)};
  }
  if (isStandardStream(directory)) {
    throw ConvertFailure{shownName(directory, true), 0, "the tiles go into a directory, one file each"};
  }
  // A missing directory passes, as it is made further down.
  if (std::filesystem::exists(directory) && !isDirectory(directory)) {
    throw ConvertFailure{directory, 0, "not a directory: the tiles go into a directory"};
  }
  const SpriteCells sheet = takenCells(in, options.sprite);
  if (sheet.width % tileWidth != 0 || sheet.height % tileHeight != 0) {
    throw ConvertFailure{shownName(in, false), 0,
                         "the sheet of " + sizeText(sheet.width, sheet.height) + " does not divide into tiles of " +
                             sizeText(tileWidth, tileHeight)};
  }
  const int columns = sheet.width / tileWidth, rows = sheet.height / tileHeight;
  const int count = columns * rows;
  // Exactly 10,000 tiles still pass without --force.
  if (count > mostTilesUnasked && !options.force) {
    throw ConvertFailure{shownName(in, false), 0,
                         "the sheet cuts into " + countText(count, "tile") + ", more than " +
                             std::to_string(mostTilesUnasked) + " files: --force writes them"};
  }
  makeDirectory(directory);
  const std::string folder = directory.ends_with('/') ? directory : directory + "/";
  // Both the check for existing files and the writing take their names from here, so what was
  // checked is what gets written.
  const auto tileName = [&](int number) { return folder + sheetTileName(in, number, count, options.format); };
  // The names are the converter's choice, not the user's: none replaces a file
  // that is there unless asked.
  for (int number = 1; number <= count && !options.force; ++number) {
    struct stat info {};
    // lstat does not follow links, so a link whose target is missing also counts as a file that is
    // there.
    if (::lstat(tileName(number).c_str(), &info) == 0) {
      throw ConvertFailure{tileName(number), 0, "a file of this name is there already, and sheet does not replace "
                                                "it (--force does)"};
    }
  }
  // `planned` may be left out, and calling an empty std::function throws; `written` is called
  // without such a test and must be given.
  if (planned) planned(static_cast<std::size_t>(count));
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Lies within the sheet for each tile, because the sides were found to divide evenly.
      const SpriteCells tile = cutOut(sheet, {column * tileWidth, row * tileHeight, tileWidth, tileHeight}, in);
      // Numbers run from 1 in reading order: with 4 columns, row 1 and column 2 give 1 * 4 + 2 + 1
      // = 7.
      const std::string out = tileName(row * columns + column + 1);
      writeSpriteFile(tile, out, options.format);
      // Reached only when the write did not throw, so a tile that failed is never reported as
      // written.
      written(out);
    }
  }
}
