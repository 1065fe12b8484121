// Writes the picture through the palette as an 8-bit RGB PNG: stored deflate blocks, no library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/display.h"
#include "platform/headless/headless_host.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t maxStoredBlock = 65535;

std::array<std::uint32_t, 256> makeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t crc32(const Bytes& data) {
  static const std::array<std::uint32_t, 256> table = makeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const Bytes& data) {
  constexpr std::uint32_t modulus = 65521;
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : data) {
    a = (a + byte) % modulus;
    b = (b + a) % modulus;
  }
  return (b << 16) | a;
}

void putBigEndian32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putLittleEndian16(Bytes& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// A chunk: length, type, data, and the CRC over type and data.
void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  putBigEndian32(out, crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes storedZlib(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t length = std::min(maxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    putLittleEndian16(out, length);
    putLittleEndian16(out, ~length & 0xFFFF);
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  putBigEndian32(out, adler32(raw));
  return out;
}


// Rows of RGB triples, each after its filter byte 0 (none).
Bytes scanLines() {
  const std::uint8_t* pixels = screenPixels();
  const Palette& colours = display::palette();
  Bytes raw;
  raw.reserve(static_cast<std::size_t>(screenHeight) * (1 + 3 * screenWidth));
  for (int y = 0; y < screenHeight; ++y) {
    raw.push_back(0);
    for (int x = 0; x < screenWidth; ++x) {
      const PaletteEntry& e = colours[pixels[y * screenWidth + x]];
      raw.push_back(eightBitLevel(e.red));
      raw.push_back(eightBitLevel(e.green));
      raw.push_back(eightBitLevel(e.blue));
    }
  }
  return raw;
}

}  // namespace

bool writeScreenPng(const std::string& path) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian32(header, screenWidth);
  putBigEndian32(header, screenHeight);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", storedZlib(scanLines()));
  putChunk(png, "IEND", {});

  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(file);
}
