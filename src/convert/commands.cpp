// The subcommands: reading the input, converting, and writing the output through
// the file services (host paths, a failure raised as the platform's error code).
#include "convert/commands.h"

#include <algorithm>
#include <set>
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
// Stands in for the base when the input is standard input or its name has no character that a tile
// name may keep.
constexpr std::string_view sheetBaseWhenNone = "SHEET";

// Each comparison is made without a sum that could overflow, whatever the numbers.
bool liesWithin(const CellRectangle& r, const SpriteCells& sprite) {
  // The order of the tests matters: left and top are known to lie inside the sprite before they
  // are subtracted, so each difference is at least 1. In a sprite 32 wide, left 30 with width 3
  // fails because 3 > 2.
  return r.width >= 1 && r.height >= 1 && r.left >= 0 && r.top >= 0 && r.left < sprite.width &&
         r.top < sprite.height && r.width <= sprite.width - r.left && r.height <= sprite.height - r.top;
}

// The rectangle is checked before the cells are allocated, so a negative or huge size from the
// command line ends in a ConvertFailure rather than in an allocation or a read outside the sprite.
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

// The whole input as the editor's files take it: a colour PNG's pixels taken by a
// rule each (exact colours unless --nearest, transparency by --transparent), or
// the input refused with the option that would take the others.
SpriteCells takenCells(const std::string& in, const SpriteOptions& options) {
  SpriteInput input = spriteFrom(in, {paletteFrom(options.palette), options.transparent, options.alphaThreshold});
  const std::vector<std::string> untaken = untakenPixels(input, options.nearest);
  if (!untaken.empty()) {
    // All the reasons are joined with "; " into one failure, so the user learns of every option
    // needed in a single run.
    std::string message;
    for (const std::string& text : untaken) message += (message.empty() ? "" : "; ") + text;
    throw ConvertFailure{shownName(in, false), 0, message};
  }
  // The sprite is a member of a local, which a plain return would copy; the move hands its cells
  // over.
  return std::move(input.sprite);
}

SpriteCells withinTheGrid(SpriteCells sprite, const std::string& in) {
  if (sprite.width > gridSize || sprite.height > gridSize) {
    throw ConvertFailure{shownName(in, false), 0,
                         "the sprite of " + sizeText(sprite.width, sprite.height) + " is larger than the editor's " +
                             sizeText(gridSize, gridSize) + " (--selection takes a part)"};
  }
  return sprite;
}

// The cells that an SPR or merge file gets: the pixels taken, the selection, and
// no more than the editor's 32 x 32.
SpriteCells cellsForEditor(const std::string& in, const SpriteOptions& options) {
  const SpriteCells whole = takenCells(in, options);
  // The selection is cut before the size check, so a sprite larger than the grid is accepted when
  // the part taken from it fits.
  return withinTheGrid(options.selection ? cutOut(whole, *options.selection, in) : whole, in);
}

// writeOutput chooses the path that the writer receives, so the lambdas must write to their
// argument and not to out. For a merge file the image block is built first, so a failure in
// building it comes before writeOutput is entered.
void writeSpriteFile(const SpriteCells& sprite, const std::string& out, SpriteFile format) {
  if (format == SpriteFile::spr) {
    writeOutput(out, [&](const std::string& path) { writeSprFile(sprite, path); });
  } else {
    const std::vector<std::uint8_t> block = imageBlockOf(sprite);
    writeOutput(out, [&](const std::string& path) { writeMergeFile(block, path); });
  }
}

std::string attributesUsed(const SpriteCells& sprite) {
  // The set drops duplicates and sorts: cells 0, 15, 0, 4 give "attributes used (3): 0 4 15".
  const std::set<int> used(sprite.cells.begin(), sprite.cells.end());
  std::string text = "attributes used (" + std::to_string(used.size()) + "):";
  for (int a : used) text += " " + std::to_string(a);
  return text;
}

// The numbers are the colour types of the PNG format; any other value is shown as its number
// instead of being refused.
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

}  // namespace

// An explicit format wins over the one the file name suggests. A FormatError carries a line and a
// message but no file, so it is rethrown as a ConvertFailure with the name added; a failure in
// readInput lies outside the try and passes through unchanged.
Palette paletteFrom(const std::optional<std::string>& path, std::optional<PaletteFormat> format) {
  if (!path) return defaultPalette();
  const std::vector<std::uint8_t> bytes = readInput(*path);
  try {
    return readPalette(bytes, format.value_or(paletteFormatOfName(*path)));
  } catch (const FormatError& e) {
    throw ConvertFailure{shownName(*path, false), e.line, e.message};
  }
}

// Handles errors as paletteFrom does: the parser's FormatError gains the input's name and keeps
// its line.
SpriteInput spriteFrom(const std::string& path, const ColourMatching& matching) {
  const std::vector<std::uint8_t> bytes = readInput(path);
  try {
    return readSprite(bytes, matching);
  } catch (const FormatError& e) {
    throw ConvertFailure{shownName(path, false), e.line, e.message};
  }
}

void convertToPng(const std::string& in, const std::string& out, const PngOptions& options) {
  const Palette colours = paletteFrom(options.palette);
  const SpriteInput input = spriteFrom(in, {colours, std::nullopt, std::nullopt});
  // The format test comes first because input.png is dereferenced right after it; SPR and merge
  // inputs skip that part.
  if (input.format == SpriteFormat::png && !input.png->indexed) {
    throw ConvertFailure{shownName(in, false), 0,
                         "already a colour PNG; the png subcommand takes an SPR, merge or indexed PNG file"};
  }
  // The PNG is built completely in memory before writeBytes is called, so a FormatError here
  // leaves the output unwritten. The failure is reported under the output's name, not the input's.
  std::string png;
  try {
    png = pngOfSprite(input.sprite, colours, options.scale, options.transparent);
  } catch (const FormatError& e) {
    throw ConvertFailure{shownName(out, true), 0, e.message};
  }
  writeBytes(out, png);
}

void convertToSpr(const std::string& in, const std::string& out, const SpriteOptions& options) {
  writeSpriteFile(cellsForEditor(in, options), out, SpriteFile::spr);
}

void convertToMerge(const std::string& in, const std::string& out, const SpriteOptions& options) {
  writeSpriteFile(cellsForEditor(in, options), out, SpriteFile::merge);
}

// Each format falls back on its own file's name: from on the input's, to on the output's. Since a
// path is always passed to paletteFrom, the default palette is never substituted here.
void convertPalette(const std::string& in, const std::string& out, std::optional<PaletteFormat> from,
                    std::optional<PaletteFormat> to) {
  const Palette colours = paletteFrom(in, from);
  writeBytes(out, paletteText(colours, to.value_or(paletteFormatOfName(out))));
}

// Returns the text without printing it. Unlike the conversions to SPR and merge files, it does not
// refuse an oversized sprite or inexact colours but reports them as lines of the text.
std::string describeSprite(const std::string& in, const std::optional<std::string>& palette) {
  const SpriteInput input = spriteFrom(in, {paletteFrom(palette), std::nullopt, std::nullopt});
  const SpriteCells& sprite = input.sprite;
  std::string text = shownName(in, false) + ": " + std::string(spriteFormatName(input.format));
  if (input.png) {
    text += ", " + colourTypeName(input.png->colourType) + " (colour type " + std::to_string(input.png->colourType) +
            ", " + std::to_string(input.png->bitDepth) + " bits)";
  }
  text += ", " + sizeText(sprite.width, sprite.height) + (input.format == SpriteFormat::png ? " pixels\n" : " cells\n");
  if (sprite.width > gridSize || sprite.height > gridSize) {
    text += "larger than the editor's " + sizeText(gridSize, gridSize) + "\n";
  }
  text += attributesUsed(sprite) + "\n";
  if (input.png && input.png->indexed) {
    text += "palette entries: " + std::to_string(input.png->colourMap.size()) + "\n";
  }
  if (input.png && !input.png->indexed) {
    // Asking with nearest off lists the pixels that a conversion without --nearest would refuse.
    const std::vector<std::string> untaken = untakenPixels(input, false);
    if (untaken.empty()) text += "every pixel matches a palette colour exactly\n";
    for (const std::string& line : untaken) text += line + "\n";
  }
  if (input.merge) {
    // The count expected from the sprite's size, shown beside the file's own count when the two
    // disagree.
    const int written = wordCount(sprite.width, sprite.height);
    text += "count " + std::to_string(input.merge->count) +
            (input.merge->countAsWritten
                 ? ": agrees with the header, as the editor writes it\n"
                 : ": disagrees with the header; the editor writes " + std::to_string(written) + " for " +
                       sizeText(sprite.width, sprite.height) + "\n");
  }
  return text;
}

// For "walk-cycle.png", tile 7 of 12 as SPR, the count has two digits, so six characters of the
// base remain and the name is WALK-C07.SPR. Names differing only beyond the cut therefore give the
// same tile names.
std::string sheetTileName(const std::string& in, int number, int count, SpriteFile format) {
  const std::size_t digits = std::to_string(count).size();
  std::string base;
  for (char c : upperAscii(isStandardStream(in) ? std::string() : baseNameOf(in))) {
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') base += c;
  }
  if (base.empty()) base = sheetBaseWhenNone;
  // The inner min caps the digits at 7, so the unsigned subtraction cannot wrap and at least one
  // character of the base stays.
  base.resize(std::min(base.size(), nameBaseLength - std::min(digits, nameBaseLength - 1)));
  std::string numeral = std::to_string(number);
  // The comparison guards another unsigned subtraction: a number with more digits than count gets
  // no padding instead of a huge one.
  numeral.insert(0, digits > numeral.size() ? digits - numeral.size() : 0, '0');
  return base + numeral + (format == SpriteFile::spr ? ".SPR" : ".BAS");
}

// Tile size and directory are checked before the sheet is read, and the whole sheet is checked
// before the first tile is written.
void cutSheet(const std::string& in, const std::string& directory, const SheetOptions& options,
              const std::function<void(const std::string& path)>& written) {
  const int tileWidth = options.tileWidth, tileHeight = options.tileHeight;
  // The lower bound keeps the remainders and divisions below from dividing by zero. The upper
  // bound makes every tile fit the editor's grid, which is why the sheet itself comes from
  // takenCells, without the size check of cellsForEditor.
  if (tileWidth < 1 || tileHeight < 1 || tileWidth > gridSize || tileHeight > gridSize) {
    throw ConvertFailure{shownName(in, false), 0,
                         "a tile of " + sizeText(tileWidth, tileHeight) + " cells: each side must be 1 to " +
                             std::to_string(gridSize)};
  }
  if (!isDirectory(directory)) {
    throw ConvertFailure{directory, 0, "not a directory: the tiles go into a directory that is there"};
  }
  const SpriteCells sheet = takenCells(in, options.sprite);
  // A remainder is refused, so no cells are dropped at the right or bottom edge. A 64 x 48 sheet
  // in 16 x 16 tiles gives 4 columns and 3 rows.
  if (sheet.width % tileWidth != 0 || sheet.height % tileHeight != 0) {
    throw ConvertFailure{shownName(in, false), 0,
                         "the sheet of " + sizeText(sheet.width, sheet.height) + " does not divide into tiles of " +
                             sizeText(tileWidth, tileHeight)};
  }
  const int columns = sheet.width / tileWidth, rows = sheet.height / tileHeight;
  const std::string folder = directory.ends_with('/') ? directory : directory + "/";
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // With those sizes, row 1 and column 2 cut at left 32, top 16, and the tile's number is 1 *
      // 4 + 2 + 1 = 7.
      const SpriteCells tile = cutOut(sheet, {column * tileWidth, row * tileHeight, tileWidth, tileHeight}, in);
      const std::string out = folder + sheetTileName(in, row * columns + column + 1, columns * rows, options.format);
      writeSpriteFile(tile, out, options.format);
      // Reached only when the tile's write has returned without throwing. A later failure leaves
      // the earlier tiles in the directory, and the caller has been told of each.
      written(out);
    }
  }
}
