// The size of the sprite grid, for everyone who holds or bounds a sprite.
#pragma once

// The grid's cells each way: the largest sprite the editor holds.
constexpr int gridSize = 32;
