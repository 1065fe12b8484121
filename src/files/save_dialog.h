// The save dialog (F2): area selection, format choice and the file-name prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard/keyboard.h"
#include "sprite/grid_size.h"

// A rectangle of grid cells, left and top inclusive, right and bottom exclusive.
struct Selection {
  std::int16_t left = 0, top = 0, right = gridSize, bottom = gridSize;
};

void saveDialog();
// A rectangle's outline on the grid in the live colour; drawing it again in the grid
// lines' colour erases it. Moving it erases the old outline and shows the new one,
// when they differ; `shown` becomes `next`.
void showSelectionOutline(const Selection& s);
void eraseSelectionOutline(const Selection& s);
void moveSelectionOutline(Selection& shown, const Selection& next);
std::string promptForFileName(std::string_view label);
