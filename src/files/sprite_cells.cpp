// The image block of a sprite's cells, and the text of a size.
#include "files/sprite_cells.h"

#include <algorithm>

#include "platform/display/image_block.h"

std::vector<std::uint8_t> imageBlockOf(const SpriteCells& sprite) {
  const ImageBlockHeader header = ImageBlockHeader::ofPixels(sprite.width, sprite.height);
  std::vector<std::uint8_t> block(header.blockSize());
  header.writeTo(block);
  std::copy(sprite.cells.begin(), sprite.cells.end(), block.begin() + ImageBlockHeader::size);
  return block;
}

std::string sizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }
