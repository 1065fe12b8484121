// Writes the picture as an indexed PNG through libpng: the pixel values are the
// attributes, the PNG's palette the current one in 8-bit levels.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/display/display.h"
#include "platform/headless/headless_host.h"

bool writeScreenPng(const std::string& path) {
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
  image.width = screenWidth;
  image.height = screenHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 256;
  const bool written =
      png_image_write_to_file(&image, path.c_str(), 0, screenPixels(), screenWidth, colourMap.data()) != 0;
  png_image_free(&image);
  return written;
}
