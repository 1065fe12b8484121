// The image block of a sprite's cells, and the text of a size.
#include "files/sprite_cells.h"

#include <algorithm>

std::vector<std::uint8_t> imageBlockOf(const SpriteCells& sprite) {
  const unsigned bits = 8u * static_cast<unsigned>(sprite.width);
  const auto height = static_cast<unsigned>(sprite.height);
  std::vector<std::uint8_t> block(4 + sprite.cells.size());
  block[0] = static_cast<std::uint8_t>(bits & 0xff);
  block[1] = static_cast<std::uint8_t>(bits >> 8);
  block[2] = static_cast<std::uint8_t>(height & 0xff);
  block[3] = static_cast<std::uint8_t>(height >> 8);
  std::copy(sprite.cells.begin(), sprite.cells.end(), block.begin() + 4);
  return block;
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }
