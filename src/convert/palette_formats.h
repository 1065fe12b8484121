// Palette files in the formats other tools use, and the editor's PALETTE file:
// reading any of them into the 256 entries of 6-bit levels, and writing them.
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
};

// Each format's names: the --from/--to word (palette, gpl, pal, hex, vga, dac) and
// the extension of its files (lower case, with the point; the editor's has none).
struct PaletteFormatName {
  PaletteFormat format;
  std::string_view word;
  std::string_view extension;
};
std::span<const PaletteFormatName> paletteFormatNames();

// The format a file name's extension names: .gpl, .pal, .hex, .vga or .dac;
// any other name (PALETTE has none) is the editor's format.
PaletteFormat paletteFormatOfName(std::string_view name);
// The format of a --from/--to word.
std::optional<PaletteFormat> paletteFormatOfWord(std::string_view word);

// An 8-bit level as a 6-bit one: the nearest inverse of eightBitLevel (display.h),
// so that every 6-bit level comes back as itself.
std::uint8_t sixBitLevel(std::uint8_t level);

// The palette that a file's bytes give: entries a file does not give keep the VGA
// default. Throws FormatError (with the line, for text) for anything else.
Palette readPalette(std::span<const std::uint8_t> bytes, PaletteFormat format);

// The attributes whose entries differ from the VGA default, in order: what the
// editor's PALETTE file and a BASIC program's PALETTE statements set.
std::vector<std::size_t> changedEntries(const Palette& colours);

// The file's bytes for `colours`. The editor's format lists only the entries that
// differ from the VGA default.
std::string paletteText(const Palette& colours, PaletteFormat format);
