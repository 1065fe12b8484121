// PNG reading and writing through libpng's simplified interface, which keeps the
// indices of a colour-mapped file and writes a colour map as it is given.
#include "convert/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "convert/palette_formats.h"
#include "platform/png/indexed_png.h"

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int colourMapEntries = 256;

// Frees what libpng holds for the image when the reader leaves, by any way.
struct ImageGuard {
  png_image& image;
  ~ImageGuard() { png_image_free(&image); }
};

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The file with only the chunks that give the pixels (IHDR, PLTE, tRNS, IDAT, IEND),
// so that libpng neither applies a gamma or colour profile to the colours (they
// count as the bytes give them) nor allocates for text or profiles. A chunk whose
// length runs past the end of the file is refused here, before libpng would
// allocate that length.
std::vector<std::uint8_t> pixelChunks(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::string_view, 5> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
  std::vector<std::uint8_t> out(signature.begin(), signature.end());
  std::size_t at = signature.size();
  while (at + 8 <= bytes.size()) {  // a chunk's length and type, then data and CRC
    const std::uint32_t length = bigEndian32(bytes, at);
    if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
      throw FormatError{0, "not a readable PNG file: a chunk runs past the end of the file"};
    }
    const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    const std::size_t end = at + 12 + length;
    if (std::find(kept.begin(), kept.end(), type) != kept.end()) {
      out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                 bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    at = end;
    if (type == "IEND") break;
  }
  return out;
}

// Refuses a picture larger than largestPngSide either way, before anything the
// size of its pixels is allocated.
void checkPictureSize(std::uint64_t width, std::uint64_t height) {
  if (width > largestPngSide || height > largestPngSide) {
    throw FormatError{0, "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels is larger than " + std::to_string(largestPngSide) + " x " +
                             std::to_string(largestPngSide)};
  }
}

std::string libpngMessage(const png_image& image) {
  const std::string message(image.message);
  return message.empty() ? "not a readable PNG file" : "not a readable PNG file: " + message;
}

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

PngPicture readPng(std::span<const std::uint8_t> file) {
  if (!isPng(file)) throw FormatError{0, "not a PNG file"};
  const std::vector<std::uint8_t> chunks = pixelChunks(file);
  const std::span<const std::uint8_t> bytes(chunks);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{image};
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) throw FormatError{0, libpngMessage(image)};

  PngPicture picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  checkPictureSize(image.width, image.height);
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
  checkPictureSize(std::uint64_t(sprite.width) * std::uint64_t(scale),
                   std::uint64_t(sprite.height) * std::uint64_t(scale));
  try {
    return indexedPng({sprite.cells.data(), sprite.width, sprite.height, sprite.width}, scale, colours, transparent);
  } catch (const std::runtime_error& e) {
    throw FormatError{0, std::string("libpng could not write the picture: ") + e.what()};
  }
}
