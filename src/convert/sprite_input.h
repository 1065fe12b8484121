// A sprite from any file the converter takes: a PNG, an SPR file or a merge file,
// told apart by their content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "convert/png_codec.h"
#include "files/merge_reader.h"
#include "files/sprite_cells.h"
#include "platform/display/display.h"

enum class SpriteFormat { png, spr, merge };
std::string_view spriteFormatName(SpriteFormat format);

// How the colours of a grey, RGB or RGBA PNG become attributes: the entry of
// `colours` with exactly the pixel's colour (the lowest such attribute), else the
// nearest; a fully transparent pixel becomes `transparent` when one is given.
struct ColourMatching {
  Palette colours;
  std::optional<int> transparent;
};

struct SpriteInput {
  SpriteFormat format = SpriteFormat::spr;
  SpriteCells sprite;
  std::optional<MergeFileContent> merge;  // a merge file: its count
  std::optional<PngPicture> png;          // a PNG: the picture as read
  long inexactPixels = 0;                 // a colour PNG: pixels given their nearest entry
};

// The sprite of a file's bytes. Throws FormatError for bytes that are none of the
// three, or a bad file of one of them.
SpriteInput readSprite(std::span<const std::uint8_t> bytes, const ColourMatching& matching);
