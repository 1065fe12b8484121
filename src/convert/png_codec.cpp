// PNG reading through libpng's progressive reader, given the image data in pieces
// and stopped once the last row is complete; writing through the platform's indexed
// PNG writer.
#include "convert/png_codec.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "convert/text_helpers.h"
#include "platform/png/indexed_png.h"

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int indexedColourType = 3;
// The file is given to libpng in pieces of this size, so that the reading ends with
// the piece that completes the last row.
constexpr std::size_t pieceSize = 4096;
// What libpng may allocate for one chunk; the kept chunks need far less.
constexpr png_alloc_size_t largestChunkAllocation = 1 << 20;

std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | static_cast<std::uint32_t>(bytes[at + 3]);
}

// The IHDR chunk's fields, read before libpng sees the file, so that the picture's
// memory is made (and its size checked) before any pixel is inflated.
struct Header {
  bool found = false;
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
};

struct PixelChunks {
  std::vector<std::uint8_t> bytes;
  Header header;
};

// The file with only the chunks that give the pixels (IHDR, PLTE, tRNS, IDAT, IEND),
// so that libpng neither applies a gamma or colour profile to the colours (they
// count as the bytes give them) nor allocates for text or profiles. A chunk whose
// length runs past the end of the file is refused here, before libpng would
// allocate that length.
PixelChunks pixelChunks(std::span<const std::uint8_t> bytes) {
  constexpr std::array<std::string_view, 5> kept = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
  constexpr std::uint32_t headerLength = 13;
  PixelChunks chunks;
  chunks.bytes.assign(signature.begin(), signature.end());
  std::size_t at = signature.size();
  while (at + 8 <= bytes.size()) {  // a chunk's length and type, then data and CRC
    const std::uint32_t length = bigEndian32(bytes, at);
    if (bytes.size() - at < 12 || length > bytes.size() - at - 12) {
      throw FormatError{0, "not a readable PNG file: a chunk runs past the end of the file"};
    }
    const std::string_view type = textOf(bytes.subspan(at + 4, 4));
    const std::size_t end = at + 12 + length;
    if (type == "IHDR" && length == headerLength && !chunks.header.found) {
      chunks.header = {true, bigEndian32(bytes, at + 8), bigEndian32(bytes, at + 12), bytes[at + 16], bytes[at + 17]};
    }
    if (std::find(kept.begin(), kept.end(), type) != kept.end()) {
      chunks.bytes.insert(chunks.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                          bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    at = end;
    if (type == "IEND") break;
  }
  return chunks;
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

// What libpng's callbacks share with the reader. Plain data only: libpng leaves an
// error by longjmp, past any destructor.
struct Decoding {
  std::uint8_t* rows = nullptr;  // the picture, rowBytes a row
  std::size_t rowBytes = 0;
  png_uint_32 height = 0;
  bool indexed = false;
  int finalPass = 0;      // 6 for an interlaced file
  bool complete = false;  // the last row is in
  std::size_t fed = 0;    // bytes given to libpng
  char message[200] = {};
};

Decoding& decodingOf(png_structp png) { return *static_cast<Decoding*>(png_get_progressive_ptr(png)); }

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  Decoding& d = *static_cast<Decoding*>(png_get_error_ptr(png));
  std::snprintf(d.message, sizeof d.message, "%s", message);
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}  // extra data after the rows, and the like

// The rows as the picture keeps them: indices a byte each, or 8-bit RGBA.
void onInfo(png_structp png, png_infop info) {
  Decoding& d = decodingOf(png);
  if (d.indexed) {
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  }
  d.finalPass = png_set_interlace_handling(png) - 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != d.rowBytes) png_error(png, "rows of an unexpected layout");
}

void onRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  Decoding& d = decodingOf(png);
  if (number >= d.height) return;
  if (row != nullptr) png_progressive_combine_row(png, d.rows + number * d.rowBytes, row);
  if (pass == d.finalPass && number + 1 == d.height) d.complete = true;
}

// Gives libpng the chunks piece by piece until the last row is complete; false
// after an error, whose message is then in `d`.
bool decode(png_structp png, png_infop info, std::span<const std::uint8_t> bytes, Decoding& d) {
  if (setjmp(png_jmpbuf(png))) return false;
  while (!d.complete && d.fed < bytes.size()) {
    const std::size_t piece = std::min(pieceSize, bytes.size() - d.fed);
    png_process_data(png, info, const_cast<png_bytep>(bytes.data() + d.fed), piece);
    d.fed += piece;
  }
  return true;
}

// Frees what libpng holds for the reading when the reader leaves, by any way.
struct ReadStructs {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~ReadStructs() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

std::string unreadable(const std::string& why) { return "not a readable PNG file: " + why; }

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

PngPicture readPng(std::span<const std::uint8_t> file) {
  if (!isPng(file)) throw FormatError{0, "not a PNG file"};
  const PixelChunks chunks = pixelChunks(file);
  const Header& header = chunks.header;
  if (!header.found) throw FormatError{0, unreadable("it has no IHDR chunk")};
  checkPictureSize(header.width, header.height);

  PngPicture picture;
  picture.width = static_cast<int>(header.width);
  picture.height = static_cast<int>(header.height);
  picture.bitDepth = header.bitDepth;
  picture.colourType = header.colourType;
  picture.indexed = header.colourType == indexedColourType;
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  std::vector<std::uint8_t> rows(picture.indexed ? count : 4 * count);

  Decoding d;
  d.rows = rows.data();
  d.rowBytes = (picture.indexed ? 1u : 4u) * static_cast<std::size_t>(picture.width);
  d.height = header.height;
  d.indexed = picture.indexed;
  ReadStructs structs;
  structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
  if (structs.png == nullptr) throw FormatError{0, unreadable("libpng could not start")};
  structs.info = png_create_info_struct(structs.png);
  if (structs.info == nullptr) throw FormatError{0, unreadable("libpng could not start")};
  png_set_user_limits(structs.png, largestPngSide, largestPngSide);
  png_set_chunk_malloc_max(structs.png, largestChunkAllocation);
  png_set_progressive_read_fn(structs.png, &d, onInfo, onRow, nullptr);
  if (!decode(structs.png, structs.info, chunks.bytes, d)) throw FormatError{0, unreadable(d.message)};
  if (!d.complete) throw FormatError{0, unreadable("the image data ends before the last row")};
  picture.bytesDecoded = d.fed;

  if (picture.indexed) {
    picture.indices = std::move(rows);
    png_colorp entries = nullptr;
    int entryCount = 0;
    png_get_PLTE(structs.png, structs.info, &entries, &entryCount);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(structs.png, structs.info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < entryCount; ++i) {
      const std::uint8_t alpha = i < alphaCount ? alphas[i] : 255;
      picture.colourMap.push_back({entries[i].red, entries[i].green, entries[i].blue, alpha});
    }
  } else {
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      picture.pixels[i] = {rows[4 * i], rows[4 * i + 1], rows[4 * i + 2], rows[4 * i + 3]};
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
