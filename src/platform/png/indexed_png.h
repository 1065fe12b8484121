// An indexed PNG of attributes through libpng: the pixel values are the attributes,
// the 256-entry palette the colours in 8-bit levels. The headless host's pictures of
// the screen and the converter's pictures of sprites are both written by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/display/display.h"

// Attributes in rows: `width` x `height` of them, each row `stride` bytes after the
// one above it.
struct AttributeRows {
  const std::uint8_t* first = nullptr;
  int width = 0, height = 0;
  std::ptrdiff_t stride = 0;
};

// The bytes of an indexed (colour type 3) PNG file, 8 bits a pixel, of `rows` with
// each attribute repeated `scale` times across and each row `scale` times down;
// `transparent` marks that attribute transparent (tRNS). std::runtime_error with
// libpng's message when libpng cannot write the picture.
std::string indexedPng(const AttributeRows& rows, int scale, const Palette& colours,
                       std::optional<int> transparent);
