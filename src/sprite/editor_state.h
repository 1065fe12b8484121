// The sprite being edited and the editor's state variables.
#pragma once

#include <array>
#include <cstdint>

constexpr int gridSize = 32;

// 32 x 32 cells, each an attribute 0..255; cell (x, y), x the column, stored row
// after row. All 0 at start.
struct SpriteGrid {
  std::array<std::int16_t, gridSize * gridSize> cells{};
  std::int16_t& at(int x, int y) { return cells[static_cast<std::size_t>(y * gridSize + x)]; }
  std::int16_t at(int x, int y) const { return cells[static_cast<std::size_t>(y * gridSize + x)]; }
};

enum class AltDirection : int { up = 1, down = -1 };

extern SpriteGrid spriteGrid;
extern std::int16_t drawAttribute;     // 0..255; 2 after every set-up
extern std::int16_t cursorX, cursorY;  // 0..31
extern std::int16_t lastShownX, lastShownY;
extern std::int16_t lastShownAttribute;  // -1: matches no attribute
extern AltDirection altDirection;      // down at start
extern bool altDrew;
extern std::int16_t altSavedAttribute;

// Everything back to its state at program start (tests).
void resetEditorState();
