// The save dialog (F2): area selection, format choice and the file-name prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

// A rectangle of grid cells, left and top inclusive, right and bottom exclusive.
struct Selection {
  std::int16_t left = 0, top = 0, right = 32, bottom = 32;
};

void saveDialog();
void drawSelectionOutline(int left, int right, int top, int bottom, int attribute);
std::string promptForFileName(std::string_view label);
