// The converter's subcommands, apart from the command line: each reads its input,
// converts, and writes its output through the platform's file services, the same
// writers the editor saves with. Every failure is a ConvertFailure. "-" as an input
// is standard input, as an output standard output.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "convert/input_output.h"
#include "convert/palette_formats.h"
#include "convert/sprite_input.h"

// A rectangle of the input sprite's cells: left, top (counted from 0), width, height.
struct CellRectangle {
  int left = 0, top = 0, width = 0, height = 0;
};

struct SpriteOptions {
  std::optional<std::string> palette;  // a palette file of any format, for colour PNGs
  bool nearest = false;                // let inexact colours take their nearest entry
  std::optional<int> transparent;      // the attribute of pixels that are not opaque
  std::optional<int> alphaThreshold;   // opaque from this alpha up, transparent below
  std::optional<CellRectangle> selection;
};

struct PngOptions {
  std::optional<std::string> palette;
  int scale = 1;
  std::optional<int> transparent;  // the attribute marked transparent
};

// The palette of a palette file of any format (`format`, else a PNG by its content
// and the others by the name), in the levels the file gives, or the VGA default
// without a file.
ColourTable paletteFrom(const std::optional<std::string>& path, std::optional<PaletteFormat> format = std::nullopt);
// The sprite of an input: a PNG, SPR or merge file. spr, merge, sheet and png
// warn (through warn) when an indexed PNG's own palette shows an entry that its
// pixels use in another colour than the palette in use.
SpriteInput spriteFrom(const std::string& path, const ColourMatching& matching);

// The editor's two sprite files.
enum class SpriteFile { spr, merge };

void convertToPng(const std::string& in, const std::string& out, const PngOptions& options);
void convertToSpr(const std::string& in, const std::string& out, const SpriteOptions& options);
void convertToMerge(const std::string& in, const std::string& out, const SpriteOptions& options);
void convertPalette(const std::string& in, const std::string& out, std::optional<PaletteFormat> from,
                    std::optional<PaletteFormat> to);
// Says once, through warn, when a level of the palette had to be rounded to the
// VGA's 6 bits, as the editor's PALETTE file, the DAC and BASIC's PALETTE hold them.
void warnOfRoundedLevels(const std::string& in, const ColourTable& colours);
// What `info` prints: the format, the size, the attributes used, and for a merge
// file whether its count agrees with its header.
std::string describeSprite(const std::string& in, const std::optional<std::string>& palette);

// A sprite sheet cut into tiles of tileWidth x tileHeight cells, left to right and
// then top to bottom, one file each into the directory `directory`; each tile's
// file is the one convertToSpr or convertToMerge writes with the tile's selection.
struct SheetOptions {
  SpriteOptions sprite;  // its selection is not used
  int tileWidth = 0, tileHeight = 0;
  SpriteFile format = SpriteFile::spr;
  bool force = false;  // replace files that are there, and cut more than 10,000 tiles
};
// The tiles' names: 8.3, as the editor stores and F3 types them. The IN's base name
// in capitals (letters, digits, _ and - only), cut to leave room for the tile's
// number, then the number from 1 in reading order, zero-padded to the digits of
// `count`, so that the names sort in that order; then ".SPR" or ".BAS".
std::string sheetTileName(const std::string& in, int number, int count, SpriteFile format);
// Cuts the sheet into the directory, made when it is missing. A tile's name where
// a file is already is refused before anything is written, unless `force`; so is a
// sheet of more than 10,000 tiles. `planned` is told the count of files to write
// before the first, and `written` each file once it is complete, so that a long
// run can show its progress and a failure part of the way can say which tiles
// were written.
void cutSheet(const std::string& in, const std::string& directory, const SheetOptions& options,
              const std::function<void(const std::string& path)>& written,
              const std::function<void(std::size_t count)>& planned = {});
