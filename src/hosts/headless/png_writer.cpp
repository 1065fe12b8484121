// Writes the picture, or a rectangle of it scaled by whole pixels, as an indexed PNG:
// the pixel values are the attributes, the PNG's palette the current one in 8-bit
// levels.
#include <fstream>
#include <stdexcept>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/display/display.h"
#include "platform/png/indexed_png.h"

namespace {

bool writeIndexedPng(const std::string& path, const AttributeRows& rows, int scale) {
  std::string png;
  try {
    png = indexedPng(rows, scale, display::palette(), std::nullopt);
  } catch (const std::runtime_error&) {
    return false;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  out.close();
  return !out.fail();
}

}  // namespace

bool writeScreenPng(const std::string& path) {
  return writeIndexedPng(path, {screenPixels(), screenWidth, screenHeight, screenWidth}, 1);
}

bool writeScreenPng(const std::string& path, const ScreenArea& area, int scale) {
  if (scale < 1 || area.width < 1 || area.height < 1 || area.left < 0 || area.top < 0 ||
      area.left + area.width > screenWidth || area.top + area.height > screenHeight) {
    return false;
  }
  const std::uint8_t* first = screenPixels() + area.top * screenWidth + area.left;
  return writeIndexedPng(path, {first, area.width, area.height, screenWidth}, scale);
}
