// The SPR sprite file: the name rule, the writer (width, height, then the cells
// column by column, one byte each) and the cells of a file's bytes.
#include "files/spr_file.h"

#include "files/filed_grid.h"
#include "platform/files/files.h"
#include "sprite/editor_state.h"

namespace {

// Turns a selected part of the editor's grid into an SPR file and turns such a file's bytes back
// into cells. Saving copies the selection into a SpriteCells first, so the writer needs no grid
// and serves other callers too. Writer and reader share forEachCellInFileOrder, which keeps their
// cell orders the same.
constexpr int fileNumber = 1;
constexpr std::string_view sprLabel = ".SPR(loadable)";
constexpr std::string_view sprExtension = ".SPR";
constexpr std::size_t headerBytes = 2;

// One byte into the file: a one-character text without a line end.
void writeByte(int value) { writeText(fileNumber, std::string(1, static_cast<char>(value)), false); }

}  // namespace

std::string sprFileName(std::string_view typed) {
  std::string name(typed);
  // A point in a directory part counts too: "cat" becomes "cat.SPR", but "a.b/cat" stays as it is.
  if (name.find('.') == std::string::npos) name += sprExtension;
  return name;
}

void saveSprFile(const Selection& selection) {
  const std::string name = sprFileName(promptForFileName(sprLabel));
  // Right and bottom are exclusive, so the differences are the size: left 3 and right 11 give
  // width 8.
  SpriteCells sprite(selection.right - selection.left, selection.bottom - selection.top);
  for (int y = 0; y < sprite.height; ++y) {
    for (int x = 0; x < sprite.width; ++x) {
      sprite.at(x, y) = static_cast<std::uint8_t>(editor.spriteGrid.at(selection.left + x, selection.top + y));
    }
  }
  writeSprFile(sprite, name);
  // Reached only when the write returns; an exception from it skips this note.
  noteGridFiled(selection);
}

void writeSprFile(const SpriteCells& sprite, std::string_view name) {
  openFile(name, fileNumber, FileMode::output);
  // Each size must fit one byte: 256 would be written as 0, which sprCellsOf rejects.
  writeByte(sprite.width);
  writeByte(sprite.height);
  forEachCellInFileOrder(sprite.width, sprite.height, [&](int x, int y) { writeByte(sprite.at(x, y)); });
  closeFile(fileNumber);
}

SpriteCells sprCellsOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < headerBytes) {
    throw FormatError{0, "an SPR file needs at least its width and height bytes; this has " +
                             std::to_string(bytes.size())};
  }
  const int width = bytes[0];
  const int height = bytes[1];
  if (width == 0 || height == 0) {
    throw FormatError{0, "an SPR file of " + std::to_string(width) + " x " + std::to_string(height) +
                             " cells holds no sprite"};
  }
  // A 16 x 8 sprite needs 2 + 128 = 130 bytes.
  const std::size_t expected = headerBytes + static_cast<std::size_t>(width * height);
  if (bytes.size() != expected) {
    throw FormatError{0, "an SPR file of " + std::to_string(width) + " x " + std::to_string(height) +
                             " cells is " + std::to_string(expected) + " bytes; this is " +
                             std::to_string(bytes.size())};
  }
  SpriteCells sprite(width, height);
  std::size_t at = headerBytes;
  // The exact size check above keeps `at` within the bytes. File order is by column, storage by
  // row: in a 2 x 3 sprite, bytes[3] is cell (0, 1), stored at index 2.
  forEachCellInFileOrder(width, height, [&](int x, int y) { sprite.at(x, y) = bytes[at++]; });
  return sprite;
}
