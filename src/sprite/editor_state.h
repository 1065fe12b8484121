// The sprite being edited and the editor's state variables.
#pragma once

#include <array>
#include <cstdint>

#include "sprite/grid_size.h"

// 32 x 32 cells, each an attribute 0..255; cell (x, y), x the column, stored row
// after row. All 0 at start.
struct SpriteGrid {
  std::array<std::int16_t, gridSize * gridSize> cells{};
  std::int16_t& at(int x, int y) { return cells[static_cast<std::size_t>(y * gridSize + x)]; }
  std::int16_t at(int x, int y) const { return cells[static_cast<std::size_t>(y * gridSize + x)]; }
};

// The draw attribute that every set-up of the edit screen starts with.
constexpr std::int16_t setUpDrawAttribute = 2;

enum class AltDirection : int { up = 1, down = -1 };

// The module's state; its default value is the state at program start.
struct EditorState {
  SpriteGrid spriteGrid;
  std::int16_t drawAttribute = setUpDrawAttribute;  // 0..255
  std::int16_t cursorX = 0, cursorY = 0;   // 0..31
  AltDirection altDirection = AltDirection::down;
  bool altDrew = false;
  std::int16_t altSavedAttribute = 0;
};
extern EditorState editor;

// Everything back to its state at program start.
void resetEditorState();
