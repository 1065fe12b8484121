// The converter's test fixture.
#include "convert_fixture.h"

#include <png.h>

#include <cstring>
#include <sstream>

// Runs the converter in memory and builds the small files its tests feed it. runCommand collects
// both output streams as text, while failureOf turns a ConvertFailure into its message and lets
// any other exception through to the test. The PNG makers describe a picture one pixel high with
// pictureOf, then pngWritten encodes it.
std::string failureOf(const std::function<void()>& command) {
  try {
    command();
  } catch (const ConvertFailure& failure) {
    return failureText(failure);
  }
  return "";
}

// Width and height are stored in one byte each, so a side above 255 would wrap.
std::string sprBytes(const SpriteCells& sprite) {
  std::string bytes = {static_cast<char>(sprite.width), static_cast<char>(sprite.height)};
  for (int x = 0; x < sprite.width; ++x) {
    for (int y = 0; y < sprite.height; ++y) bytes += static_cast<char>(sprite.at(x, y));
  }
  return bytes;
}

Answer runCommand(const std::vector<std::string>& arguments, const Terminals& terminals) {
  std::ostringstream out, err;
  Answer r;
  r.status = runConverter(arguments, out, err, terminals);
  r.out = out.str();
  r.err = err.str();
  return r;
}

namespace {

// A picture of `width` x 1 pixels for libpng's simplified writer.
png_image pictureOf(std::size_t width, png_uint_32 format) {
  png_image image;
  // libpng's simplified interface needs the structure zeroed and its version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = 1;
  image.format = format;
  return image;
}

std::string pngWritten(png_image& image, const void* pixels, const void* colourMap) {
  // The size goes in as the buffer's 65536 bytes and comes back as the bytes written, to which the
  // string is then cut. A larger PNG makes the call, and so the test, fail.
  png_alloc_size_t size = 1 << 16;
  std::string png(size, '\0');
  EXPECT_NE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels, 0, colourMap), 0) << image.message;
  png.resize(size);
  return png;
}

}  // namespace

std::string rgbPng(const std::vector<Rgba>& pixels) {
  png_image image = pictureOf(pixels.size(), PNG_FORMAT_RGBA);
  return pngWritten(image, pixels.data(), nullptr);
}

std::string indexedPngWith(const std::vector<std::uint8_t>& indices, const std::vector<Colour>& colours) {
  png_image image = pictureOf(indices.size(), PNG_FORMAT_RGB_COLORMAP);
  image.colormap_entries = static_cast<png_uint_32>(colours.size());
  // libpng takes the colour map as plain bytes, three to an entry, so entry 1 starts at byte 3.
  std::vector<std::uint8_t> map;
  for (const Colour& c : colours) map.insert(map.end(), {c.red, c.green, c.blue});
  return pngWritten(image, indices.data(), map.data());
}
