// An indexed PNG of attributes through libpng's simplified interface, which writes a
// colour map as it is given and a tRNS chunk only when an entry is not opaque.
#include "platform/png/indexed_png.h"

#include <png.h>

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

constexpr int colourMapEntries = 256;

// Frees what libpng holds for the image when the writer leaves, by any way.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

// The attributes of `rows`, each repeated `scale` times across and each row `scale`
// times down.
std::vector<png_byte> scaledAttributes(const AttributeRows& rows, int scale) {
  const std::size_t width = static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(scale);
  std::vector<png_byte> out;
  out.reserve(width * static_cast<std::size_t>(rows.height) * static_cast<std::size_t>(scale));
  std::vector<png_byte> row;
  row.reserve(width);
  for (int y = 0; y < rows.height; ++y) {
    const std::uint8_t* source = rows.first + y * rows.stride;
    row.clear();
    for (int x = 0; x < rows.width; ++x) row.insert(row.end(), static_cast<std::size_t>(scale), source[x]);
    for (int k = 0; k < scale; ++k) out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

std::string indexedPng(const AttributeRows& rows, int scale, const Palette& colours,
                       std::optional<int> transparent) {
  const std::vector<png_byte> attributes = scaledAttributes(rows, scale);
  std::array<png_byte, 4 * colourMapEntries> colourMap{};
  for (std::size_t a = 0; a < colours.size(); ++a) {
    colourMap[4 * a] = eightBitLevel(colours[a].red);
    colourMap[4 * a + 1] = eightBitLevel(colours[a].green);
    colourMap[4 * a + 2] = eightBitLevel(colours[a].blue);
    colourMap[4 * a + 3] = transparent && static_cast<std::size_t>(*transparent) == a ? 0 : 255;
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rows.width * scale);
  image.height = static_cast<png_uint_32>(rows.height * scale);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = colourMapEntries;
  ImageGuard guard{image};
  // Room for the file at no compression at all, which libpng never fills: one pass
  // compresses and writes.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, attributes.data(), 0, colourMap.data())) {
    throw std::runtime_error(image.message);
  }
  png.resize(size);
  return png;
}
