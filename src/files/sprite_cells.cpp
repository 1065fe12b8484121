// The image block of a sprite's cells.
#include "files/sprite_cells.h"

std::vector<std::uint8_t> imageBlockOf(const SpriteCells& sprite) {
  const unsigned bits = 8u * static_cast<unsigned>(sprite.width);
  const auto height = static_cast<unsigned>(sprite.height);
  std::vector<std::uint8_t> block = {static_cast<std::uint8_t>(bits & 0xff), static_cast<std::uint8_t>(bits >> 8),
                                     static_cast<std::uint8_t>(height & 0xff),
                                     static_cast<std::uint8_t>(height >> 8)};
  block.insert(block.end(), sprite.cells.begin(), sprite.cells.end());
  return block;
}
