// A sprite's cells as the file formats carry them, apart from the grid: width x
// height attributes, and the image block of a graphics GET that holds them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sprite/grid_size.h"

struct SpriteCells {
  int width = 0, height = 0;
  std::vector<std::uint8_t> cells;  // row by row, `width` cells to a row

  SpriteCells() = default;
  SpriteCells(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
  std::uint8_t at(int x, int y) const { return cells[index(x, y)]; }
  std::uint8_t& at(int x, int y) { return cells[index(x, y)]; }
  bool operator==(const SpriteCells&) const = default;

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  }
};

// The ImageBlock of the cells: 8 * width and height as 16-bit little-endian
// numbers, then one byte per cell, row by row.
std::vector<std::uint8_t> imageBlockOf(const SpriteCells& sprite);

// A size as messages give it: "16 x 8".
std::string sizeText(int width, int height);

// What is wrong with a file that is read: the message, and the line of a text
// file it concerns (0: none).
struct FormatError {
  int line = 0;
  std::string message;
};
