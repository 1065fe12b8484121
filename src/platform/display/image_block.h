// The head of an ImageBlock, the pixels of a screen rectangle as a graphics GET
// yields them and PUT draws them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Bytes 0-1: the width in bits, 8 per pixel; bytes 2-3: the height in pixels; both
// unsigned 16-bit little-endian. The pixels follow from byte 4, one byte each, row
// after row, with nothing between the rows and nothing after the last.
struct ImageBlockHeader {
  static constexpr std::size_t size = 4;

  std::uint16_t widthBits = 0;
  std::uint16_t height = 0;

  static constexpr ImageBlockHeader ofPixels(int width, int height) {
    return {static_cast<std::uint16_t>(8 * width), static_cast<std::uint16_t>(height)};
  }
  // The header as a block's first four bytes read as one little-endian 32-bit word:
  // the width in bits plus 65536 times the height.
  static constexpr ImageBlockHeader ofWord(std::uint32_t word) {
    return {static_cast<std::uint16_t>(word & 0xffff), static_cast<std::uint16_t>(word >> 16)};
  }
  static ImageBlockHeader readFrom(std::span<const std::uint8_t> block) {
    return {static_cast<std::uint16_t>(block[0] | block[1] << 8), static_cast<std::uint16_t>(block[2] | block[3] << 8)};
  }

  constexpr int width() const { return widthBits / 8; }
  // The whole block's size: the header and width x height pixels.
  constexpr std::size_t blockSize() const {
    return size + static_cast<std::size_t>(width()) * static_cast<std::size_t>(height);
  }
  void writeTo(std::span<std::uint8_t> block) const {
    block[0] = static_cast<std::uint8_t>(widthBits & 0xff);
    block[1] = static_cast<std::uint8_t>(widthBits >> 8);
    block[2] = static_cast<std::uint8_t>(height & 0xff);
    block[3] = static_cast<std::uint8_t>(height >> 8);
  }
};
