// PNG files through libpng: an indexed PNG of attributes written, and any PNG read
// as its indices (an indexed file) or as 8-bit RGBA (any other).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/sprite_cells.h"
#include "platform/display/display.h"

using Rgba = std::array<std::uint8_t, 4>;

struct PngPicture {
  int width = 0, height = 0;
  int colourType = 0, bitDepth = 0;  // as the file's header gives them
  bool indexed = false;
  std::vector<std::uint8_t> indices;  // indexed: one per pixel, row by row
  std::vector<Rgba> colourMap;        // indexed: the file's palette, with tRNS as alpha
  std::vector<Rgba> pixels;           // otherwise: one per pixel, row by row
  // How many bytes of the file's pixel chunks libpng was given: the reading stops
  // as soon as the last row is complete, whatever follows it.
  std::size_t bytesDecoded = 0;
};

// The largest picture read or written, each way: far more than a sprite (the
// editor's 32 cells at the largest scale, 64, are 2048), small enough that no file
// or scale can ask for unbounded memory.
constexpr int largestPngSide = 2048;

// Reads a PNG file's bytes; FormatError with libpng's message for a bad file.
// Levels count as the bytes give them (no gamma, no colour profile; 16-bit levels
// scaled to 8 bits). The image data is inflated only as far as the rows need, so a
// small picture whose data would inflate to gigabytes costs no more than its rows.
PngPicture readPng(std::span<const std::uint8_t> bytes);

// True when the bytes start with the PNG signature.
bool isPng(std::span<const std::uint8_t> bytes);

// An indexed (colour type 3) PNG of the cells, 8 bits a pixel, whose pixel values
// are the attributes and whose 256-entry palette is `colours` in 8-bit levels.
// Each cell becomes scale x scale pixels; `transparent` marks that attribute
// transparent (tRNS). FormatError for a picture larger than largestPngSide.
std::string pngOfSprite(const SpriteCells& sprite, const Palette& colours, int scale,
                        std::optional<int> transparent);
