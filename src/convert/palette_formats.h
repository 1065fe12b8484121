// Palette files in the formats other tools use, the editor's PALETTE file and an
// indexed PNG's palette: reading any of them into 256 entries of the 8-bit levels
// they give, and writing them; the VGA's 6-bit levels of those entries.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/sprite_cells.h"
#include "platform/display/display.h"

enum class PaletteFormat {
  editor,  // the editor's PALETTE file: attribute and colour pairs, CR LF lines
  gimp,    // GIMP .gpl
  jasc,    // JASC-PAL .pal (Paint Shop Pro, Aseprite, GrafX2)
  hex,     // .hex: one RRGGBB per line (Paint.NET, lospec)
  dac,     // .vga / .dac: the raw 768-byte VGA DAC dump, 6-bit levels
  png,     // an indexed PNG's palette (PLTE), read only
};

// Each format's names: the --from/--to word (palette, gpl, pal, hex, vga, dac) and
// the extension of its files (lower case, with the point; the editor's has none).
// A PNG is read as a palette, never written as one.
struct PaletteFormatName {
  PaletteFormat format;
  std::string_view word;
  std::string_view extension;
};
std::span<const PaletteFormatName> paletteFormatNames();

// The format a file name's extension names: .gpl, .pal, .hex, .vga, .dac or .png;
// any other name (PALETTE has none) is the editor's format.
PaletteFormat paletteFormatOfName(std::string_view name);
// The format of a --from/--to word.
std::optional<PaletteFormat> paletteFormatOfWord(std::string_view word);

// An 8-bit level as a 6-bit one: the nearest inverse of eightBitLevel (display.h),
// so that every 6-bit level comes back as itself.
std::uint8_t sixBitLevel(std::uint8_t level);

// The palette that a file's bytes give, in the 8-bit levels the file gives (a
// format of 6-bit levels gives them as eightBitLevel scales them): entries a file
// does not give keep the VGA default. Throws FormatError (with the line, for text)
// for anything else.
ColourTable readPalette(std::span<const std::uint8_t> bytes, PaletteFormat format);

// A palette of 6-bit levels in 8-bit ones, and back: the VGA's levels nearest to
// the colours given, as the editor's screen shows them.
ColourTable coloursOf(const Palette& palette);
PaletteEntry sixBitEntry(const Colour& colour);
Palette sixBitPalette(const ColourTable& colours);
// The first entry whose levels the VGA's 6 bits cannot hold as they are given.
std::optional<std::size_t> firstRoundedEntry(const ColourTable& colours);
// "255,0,0": a colour's 8-bit levels, as messages give them.
std::string levelsText(const Colour& colour);

// The attributes whose entries differ from the VGA default, in order: what the
// editor's PALETTE file and a BASIC program's PALETTE statements set.
std::vector<std::size_t> changedEntries(const Palette& colours);

// The file's bytes for `colours`, in any format but png. The editor's format lists
// only the entries that differ from the VGA default; it and the DAC dump hold the
// 6-bit levels, the others the 8-bit levels as given.
std::string paletteText(const ColourTable& colours, PaletteFormat format);
