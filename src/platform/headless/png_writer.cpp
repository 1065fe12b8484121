// Writes the picture, or a rectangle of it scaled by whole pixels, as an indexed PNG
// through libpng: the pixel values are the attributes, the PNG's palette the current
// one in 8-bit levels.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/headless/headless_host.h"

namespace {

// The attributes of `area`, each repeated `scale` times across and each row `scale`
// times down.
std::vector<png_byte> scaledAttributes(const ScreenArea& area, int scale) {
  const std::uint8_t* pixels = screenPixels();
  const std::size_t width = static_cast<std::size_t>(area.width * scale);
  std::vector<png_byte> out;
  out.reserve(width * static_cast<std::size_t>(area.height * scale));
  std::vector<png_byte> row;
  row.reserve(width);
  for (int y = area.top; y < area.top + area.height; ++y) {
    row.clear();
    for (int x = area.left; x < area.left + area.width; ++x) row.insert(row.end(), scale, pixels[y * screenWidth + x]);
    for (int k = 0; k < scale; ++k) out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

bool writeIndexedPng(const std::string& path, const png_byte* attributes, int width, int height) {
  std::array<png_byte, 3 * 256> colourMap{};
  const Palette& colours = display::palette();
  for (std::size_t a = 0; a < colours.size(); ++a) {
    colourMap[3 * a] = eightBitLevel(colours[a].red);
    colourMap[3 * a + 1] = eightBitLevel(colours[a].green);
    colourMap[3 * a + 2] = eightBitLevel(colours[a].blue);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, attributes, width, colourMap.data()) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace

bool writeScreenPng(const std::string& path) {
  return writeIndexedPng(path, screenPixels(), screenWidth, screenHeight);
}

bool writeScreenPng(const std::string& path, const ScreenArea& area, int scale) {
  if (scale < 1 || area.width < 1 || area.height < 1 || area.left < 0 || area.top < 0 ||
      area.left + area.width > screenWidth || area.top + area.height > screenHeight) {
    return false;
  }
  const std::vector<png_byte> attributes = scaledAttributes(area, scale);
  return writeIndexedPng(path, attributes.data(), area.width * scale, area.height * scale);
}
