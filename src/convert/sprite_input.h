// A sprite from any file the converter takes: a PNG, an SPR file or a merge file,
// told apart by their content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/png_codec.h"
#include "files/merge_reader.h"
#include "files/sprite_cells.h"
#include "platform/display/display.h"

enum class SpriteFormat { png, spr, merge };
std::string_view spriteFormatName(SpriteFormat format);

// How the colours of a grey, RGB or RGBA PNG become attributes: the entry of
// `colours` with exactly the pixel's colour, else the nearest, both in the palette
// file's own 8-bit levels (before any rounding to the VGA's 6 bits), so that a
// picture drawn in a palette's colours matches it; where several entries are
// equal, the lowest attribute. A pixel is opaque at alpha 255 and transparent at alpha 0, or, with an
// alpha threshold, opaque from the threshold up and transparent below it. Given
// `transparent`, every pixel that is not opaque becomes that attribute.
struct ColourMatching {
  ColourTable colours;
  std::optional<int> transparent;
  std::optional<int> alphaThreshold;
};

struct SpriteInput {
  SpriteFormat format = SpriteFormat::spr;
  SpriteCells sprite;
  std::optional<MergeFileContent> merge;  // a merge file: its count
  std::optional<PngPicture> png;          // a PNG: the picture as read
  // A colour PNG's pixels that no rule takes as they are: opaque ones and
  // transparent ones of no palette colour (given their nearest entry), and
  // half-transparent ones (neither opaque nor transparent: given their nearest
  // colour's entry, which nothing asked for).
  long inexactPixels = 0;
  long transparentInexactPixels = 0;
  long halfTransparentPixels = 0;
};

// The colour PNG's pixels that no rule took, one text for each kind, naming the
// option that takes them; empty when every pixel was taken. With `nearest`, the
// pixels given their nearest entry count as taken.
std::vector<std::string> untakenPixels(const SpriteInput& input, bool nearest);

// The sprite of a file's bytes. Throws FormatError for bytes that are none of the
// three, or a bad file of one of them.
SpriteInput readSprite(std::span<const std::uint8_t> bytes, const ColourMatching& matching);
