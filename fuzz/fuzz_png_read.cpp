// Fuzz target: any bytes as a PNG through the converter's reader (libpng) and the
// sprite input that tells the formats apart. A bad file is refused with a
// FormatError; a picture read has as many pixels as its size says, and an indexed
// one of sprite size written back as a PNG reads back as the same indices.
#include <cstddef>
#include <cstdint>
#include <span>

#include "convert/palette_formats.h"
#include "convert/png_codec.h"
#include "convert/sprite_input.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  PngPicture picture;
  try {
    picture = readPng(bytes);
  } catch (const FormatError& e) {
    require(!e.message.empty(), "a refusal without a message");
    return 0;
  }
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  require(picture.width >= 1 && picture.width <= largestPngSide && picture.height >= 1 &&
              picture.height <= largestPngSide,
          "a picture outside the size read");
  require(picture.indexed ? picture.indices.size() == count && picture.colourMap.size() <= 256
                          : picture.pixels.size() == count,
          "pixels and size disagree");

  // The same bytes through the converter's input: a PNG, the same cells.
  try {
    const SpriteInput input = readSprite(bytes, {coloursOf(defaultPalette()), std::nullopt, std::nullopt});
    require(input.format == SpriteFormat::png, "a PNG read as another format");
    require(input.sprite.cells.size() == count, "the sprite's cells and the picture disagree");
    if (picture.indexed) require(input.sprite.cells == picture.indices, "an indexed PNG's indices changed");
  } catch (const FormatError&) {
    require(false, "a PNG read once is refused the second time");
  }

  if (picture.indexed && picture.width <= gridSize && picture.height <= gridSize) {
    SpriteCells sprite(picture.width, picture.height);
    sprite.cells = picture.indices;
    const std::string png = pngOfSprite(sprite, defaultPalette(), 1, std::nullopt);
    const PngPicture again = readPng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
    require(again.indexed && again.indices == picture.indices, "our PNG of the indices reads back as others");
  }
  return 0;
}
