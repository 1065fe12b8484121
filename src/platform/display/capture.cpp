// Copies a rectangle of the graphics screen into an ImageBlock buffer.
#include <algorithm>
#include <cstring>

#include "platform/display/display.h"
#include "platform/display/display_state.h"
#include "platform/display/image_block.h"
#include "platform/errors/errors.h"

using display::state;

namespace {

// The rectangle's visible part, corners in any order; empty when it lies off the screen.
struct Block {
  int left, top, width, height;
};

Block visibleBlock(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), screenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), screenHeight - 1);
  if (left > right || top > bottom) return {0, 0, 0, 0};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

void captureBlock(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer) {
  if (!display::graphicsShown()) return;
  const Block block = visibleBlock(x1, y1, x2, y2);
  const ImageBlockHeader header = ImageBlockHeader::ofPixels(block.width, block.height);
  if (!runStep([&] { return header.blockSize() <= buffer.size() ? 0 : errorCodes::illegalFunctionCall; })) return;
  header.writeTo(buffer);
  std::uint8_t* out = buffer.data() + ImageBlockHeader::size;
  for (int y = block.top; y < block.top + block.height; ++y, out += block.width)
    std::memcpy(out, display::pixelRow(y) + block.left, static_cast<std::size_t>(block.width));
}
