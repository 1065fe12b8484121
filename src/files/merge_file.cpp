// The BASIC DATA merge file: the selected preview pixels captured as the image
// block of a graphics GET and written as a count and 32-bit DATA words.
#include "files/merge_file.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "files/filed_grid.h"
#include "panels/text_store.h"
#include "platform/display/display.h"
#include "platform/display/image_block.h"
#include "platform/files/files.h"
#include "sprite/edit_screen.h"

namespace {

constexpr int fileNumber = 1;
constexpr std::string_view mergeLabel = " BASIC MERGE";
constexpr std::string_view dataKeyword = "DATA";

// A real value to an integer: to the nearest, halves to the even neighbour.
std::int16_t roundToInteger(double value) {
  double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  return static_cast<std::int16_t>(whole);
}

// Word k of the buffer: bytes 4k..4k+3, little-endian, two's complement.
std::int32_t bufferWord(const std::vector<std::uint8_t>& buffer, int k) {
  const auto at = [&](int i) { return static_cast<std::uint32_t>(buffer[static_cast<std::size_t>(4 * k + i)]); };
  return static_cast<std::int32_t>(at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24);
}

void writeStoreLine(int line) {
  seekLine(line);
  writeText(fileNumber, readString(), true);
}

void writeDataLine(std::int32_t value) {
  writeText(fileNumber, dataKeyword, false);
  writeNumber(fileNumber, value, true);
}

}  // namespace

std::int16_t blockBytes(int width, int height) {
  const double bytesPerRow = std::floor((8 * width + 7) / 8.0);
  return roundToInteger(bytesPerRow * height + static_cast<double>(ImageBlockHeader::size));
}

std::int16_t wordCount(int width, int height) { return roundToInteger(blockBytes(width, height) / 4.0); }

std::int16_t blockBytes(const Selection& s) { return blockBytes(s.right - s.left, s.bottom - s.top); }
std::int16_t wordCount(const Selection& s) { return wordCount(s.right - s.left, s.bottom - s.top); }

void saveMergeFile(const Selection& selection) {
  const int width = selection.right - selection.left;
  const int height = selection.bottom - selection.top;
  std::vector<std::uint8_t> block(ImageBlockHeader::ofPixels(width, height).blockSize(), 0);
  captureBlock(previewLeft + selection.left, previewTop + selection.top, previewLeft - 1 + selection.right,
               previewTop - 1 + selection.bottom, block);
  const std::string name = promptForFileName(mergeLabel);
  writeMergeFile(block, name);
  noteGridFiled(selection);
}

void writeMergeFile(std::span<const std::uint8_t> imageBlock, std::string_view name) {
  const ImageBlockHeader header = ImageBlockHeader::readFrom(imageBlock);
  const std::int16_t count = wordCount(header.width(), header.height);
  // wordCount + 2 zero words, held as their bytes, the block from word 0 on; the
  // words 0..wordCount always cover the block.
  std::vector<std::uint8_t> captureBuffer(4 * static_cast<std::size_t>(count + 2), 0);
  std::copy(imageBlock.begin(), imageBlock.end(), captureBuffer.begin());

  openFile(name, fileNumber, FileMode::output);
  // The fixed lines are taken from their own lines of the text store every time, so
  // that a retried step (which shows a help page and so moves the read cursor)
  // cannot bring other texts into the file.
  for (int i = 0; i < mergeHeaderLines; ++i) writeStoreLine(textLine::mergeHeader + i);
  writeDataLine(count);
  writeText(fileNumber, "", true);
  for (int k = 0; k <= count; ++k) writeDataLine(bufferWord(captureBuffer, k));
  writeStoreLine(textLine::mergeClosing);
  closeFile(fileNumber);
}
