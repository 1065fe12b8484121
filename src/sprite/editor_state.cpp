// The sprite being edited and the editor's state variables, as at program start.
#include "sprite/editor_state.h"

SpriteGrid spriteGrid;
std::int16_t drawAttribute = 2;
std::int16_t cursorX = 0, cursorY = 0;
std::int16_t lastShownX = 1, lastShownY = 1;
std::int16_t lastShownAttribute = -1;
AltDirection altDirection = AltDirection::down;
bool altDrew = false;
std::int16_t altSavedAttribute = 0;

void resetEditorState() {
  spriteGrid = SpriteGrid{};
  drawAttribute = 2;
  cursorX = 0;
  cursorY = 0;
  lastShownX = 1;
  lastShownY = 1;
  lastShownAttribute = -1;
  altDirection = AltDirection::down;
  altDrew = false;
  altSavedAttribute = 0;
}
