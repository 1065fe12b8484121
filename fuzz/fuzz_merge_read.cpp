// Fuzz target: any bytes as a merge file through the reader. It either refuses
// them with a FormatError (with a line inside the text) or gives a sprite of 1..32
// cells each way; that sprite written by the editor's own writer reads back as the
// same cells, with the count the editor writes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/merge_file.h"
#include "files/merge_reader.h"
#include "fuzz_support.h"
#include "platform/files/files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MergeFileContent content;
  try {
    content = readMergeFile(text);
  } catch (const FormatError& e) {
    require(e.line >= 0 && static_cast<std::size_t>(e.line) <= size + 1, "a refusal names a line beyond the text");
    require(!e.message.empty(), "a refusal without a message");
    return 0;
  }
  const SpriteCells& sprite = content.sprite;
  require(sprite.width >= 1 && sprite.width <= gridSize && sprite.height >= 1 && sprite.height <= gridSize,
          "a sprite outside 1..32 cells each way");
  require(sprite.cells.size() == static_cast<std::size_t>(sprite.width * sprite.height), "cells and size disagree");
  require(looksLikeMergeFile(text), "a merge file read that does not look like one");

  try {
    writeMergeFile(imageBlockOf(sprite), "M");
  } catch (const RunStopped&) {
    require(false, "writing the sprite back raised an error");
  }
  std::ifstream in(scratchDirectory() + "/M", std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const MergeFileContent again = readMergeFile(written);
  require(again.sprite == sprite, "the editor's file of the sprite reads back as other cells");
  require(again.countAsWritten, "the editor's own count reads as disagreeing with the header");
  return 0;
}
