// PNG reading and writing through libpng's simplified interface, which keeps the
// indices of a colour-mapped file and writes a colour map as it is given.
#include "convert/png_codec.h"

#include <png.h>

#include <cstring>

#include "convert/palette_formats.h"

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int colourMapEntries = 256;

// Frees what libpng holds for the image when the reader leaves, by any way.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

std::string libpngMessage(const png_image& image) {
  const std::string message(image.message);
  return message.empty() ? "not a readable PNG file" : "not a readable PNG file: " + message;
}

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

PngPicture readPng(std::span<const std::uint8_t> bytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw FormatError{0, libpngMessage(image)};

  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  if (image.width > largestPngSide || image.height > largestPngSide) {
    throw FormatError{0, "the picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                             " pixels is larger than " + std::to_string(largestPngSide) + " x " +
                             std::to_string(largestPngSide)};
  }
  // IHDR is the first chunk: its colour type and bit depth, for the report.
  if (bytes.size() >= 26) {
    picture.bitDepth = bytes[24];
    picture.colourType = bytes[25];
  }
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  picture.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  if (picture.indexed) {
    image.format = PNG_FORMAT_RGBA_COLORMAP;
    const png_uint_32 entries = image.colormap_entries;
    image.colormap_entries = colourMapEntries;
    picture.indices.assign(count, 0);
    picture.colourMap.assign(colourMapEntries, Rgba{0, 0, 0, 255});
    if (!png_image_finish_read(&image, nullptr, picture.indices.data(), 0, picture.colourMap.data())) {
      throw FormatError{0, libpngMessage(image)};
    }
    picture.colourMap.resize(std::min<png_uint_32>(entries, colourMapEntries));
  } else {
    image.format = PNG_FORMAT_RGBA;
    picture.pixels.assign(count, Rgba{});
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
      throw FormatError{0, libpngMessage(image)};
    }
  }
  return picture;
}

std::string pngOfSprite(const SpriteCells& sprite, const Palette& colours, int scale,
                        std::optional<int> transparent) {
  const int width = sprite.width * scale;
  const int height = sprite.height * scale;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          sprite.at(x / scale, y / scale);
    }
  }
  std::vector<Rgba> colourMap;
  for (std::size_t a = 0; a < colours.size(); ++a) {
    const std::uint8_t alpha = transparent && static_cast<std::size_t>(*transparent) == a ? 0 : 255;
    colourMap.push_back({eightBitLevel(colours[a].red), eightBitLevel(colours[a].green),
                         eightBitLevel(colours[a].blue), alpha});
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = colourMapEntries;
  png_alloc_size_t size = 0;
  // The first call measures, the second writes.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, indices.data(), 0, colourMap.data())) {
    throw FormatError{0, std::string("libpng could not write the picture: ") + image.message};
  }
  std::string png(size, '\0');
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, indices.data(), 0, colourMap.data())) {
    throw FormatError{0, std::string("libpng could not write the picture: ") + image.message};
  }
  png.resize(size);
  png_image_free(&image);
  return png;
}
