// The SPR sprite file: width, height, then the cells column by column.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/save_dialog.h"
#include "files/sprite_cells.h"

// ".SPR" appended when the name holds no point anywhere.
std::string sprFileName(std::string_view typed);

// The order of the cells in the file: all of column 0 from the top, then column 1,
// and so on. Calls visit(x, y) for each cell in that order.
template <class Visit>
void forEachCellInFileOrder(int width, int height, Visit&& visit) {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) visit(x, y);
  }
}

// F6 of the save dialog: the name asked for, the selected cells written.
void saveSprFile(const Selection& selection);

// Writes the cells as the SPR file `name` (used as given: no name rule), through
// the file services. The editor's F6 and the converter both write through this.
void writeSprFile(const SpriteCells& sprite, std::string_view name);

// The cells of an SPR file's bytes. The file must be exactly 2 + width * height
// bytes with width and height at least 1; FormatError otherwise.
SpriteCells sprCellsOf(std::span<const std::uint8_t> bytes);
