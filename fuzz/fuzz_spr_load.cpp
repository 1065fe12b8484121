// Fuzz target: any bytes as an SPR file, loaded into the grid through the real load
// dialog (F3, the name, the placement keys) on the headless host.
//
// The input's first byte gives the number of placement keys (0..63), the next bytes
// the keys (arrows, Return, Esc, others) up to the first Return or Esc; the rest is
// the file. The expected grid is
// worked out here from the file format: the byte at 2 + h*x + y (0 past the end of
// the file) is the sprite's cell (x, y), and it lands at the placement's offset when
// that cell lies inside the grid.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "editor/edit_loop.h"
#include "fuzz_support.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

// Where the preview shows cell (0, 0), as the screen layout gives it.
constexpr int previewX = 195, previewY = 1;

int startPattern(int x, int y) { return (7 * x + 11 * y + 1) % 256; }

// What one placement byte stands for.
const KeyCode& placementKey(std::uint8_t byte) {
  static const std::array<const KeyCode*, 8> choices = {&keys::right, &keys::left, &keys::down, &keys::up,
                                                        &keys::right, &keys::down, &keys::f1, &keys::space};
  return *choices[byte % choices.size()];
}

struct Offset {
  int x = 0, y = 0;
};

// Where the placement leaves the sprite: it starts at the top-left corner and an
// arrow moves it one cell unless its extent (cut to the grid) would leave the grid.
Offset placementAfter(const std::vector<KeyCode>& keysPressed, int width, int height) {
  Offset at;
  const int w = std::min(width, gridSize), h = std::min(height, gridSize);
  for (const KeyCode& key : keysPressed) {
    if (key == keys::enter || key == keys::escape) break;
    if (key == keys::right && at.x + w < gridSize) ++at.x;
    if (key == keys::left && at.x > 0) --at.x;
    if (key == keys::down && at.y + h < gridSize) ++at.y;
    if (key == keys::up && at.y > 0) --at.y;
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  InputBytes input(data, size);
  const int keyCount = input.next() % 64;
  std::vector<KeyCode> placementKeys;
  for (int i = 0; i < keyCount && !input.empty(); ++i) {
    const std::uint8_t byte = input.next();
    placementKeys.push_back(byte == 13 ? keys::enter : byte == 27 ? keys::escape : placementKey(byte));
  }
  const std::uint8_t* file = input.rest();
  const std::size_t fileSize = input.left();
  writeScratchFile("S.SPR", file, fileSize);
  // The placement always ends, and no key after its end reaches the edit loop (where
  // Return would plot); a full-size sprite has no placement at all.
  const auto placementEnd = std::find_if(placementKeys.begin(), placementKeys.end(),
                                         [](const KeyCode& k) { return k == keys::enter || k == keys::escape; });
  placementKeys.erase(placementEnd, placementKeys.end());
  placementKeys.push_back(keys::enter);
  if (fileSize >= 2 && file[0] == gridSize && file[1] == gridSize) placementKeys.clear();

  setGraphicsMode();
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(startPattern(x, y));
  }
  setUpEditScreen();
  const std::int16_t attributeBefore = editor.drawAttribute;
  const std::int16_t cursorXBefore = editor.cursorX, cursorYBefore = editor.cursorY;

  std::vector<ScriptStep> steps = {script::key(keys::f3), script::key(characterKey('s')), script::key(keys::enter)};
  for (const KeyCode& key : placementKeys) steps.push_back(script::key(key));
  fuzzHost().setScript(steps);
  try {
    runEditLoop();
  } catch (const ScriptEnded&) {
  } catch (const RunStopped&) {
    require(false, "loading an existing SPR file raised an error");
  }

  const auto byteAt = [&](std::size_t offset) -> int { return offset < fileSize ? file[offset] : 0; };
  const int width = byteAt(0), height = byteAt(1);
  const Offset at = width == gridSize && height == gridSize ? Offset{} : placementAfter(placementKeys, width, height);
  std::array<int, gridSize * gridSize> expected{};
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) expected[static_cast<std::size_t>(y * gridSize + x)] = startPattern(x, y);
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const int column = at.x + x, row = at.y + y;
      if (column >= gridSize || row >= gridSize) continue;
      expected[static_cast<std::size_t>(row * gridSize + column)] = byteAt(2 + static_cast<std::size_t>(height * x + y));
    }
  }
  for (int x = 0; x < gridSize; ++x) {
    for (int y = 0; y < gridSize; ++y) {
      const int value = editor.spriteGrid.at(x, y);
      require(value >= 0 && value <= 255, "a grid cell holds a value outside 0..255");
      require(value == expected[static_cast<std::size_t>(y * gridSize + x)],
              "a grid cell differs from the file's cell at the placement (or changed outside the sprite)");
      require(pixelAt(previewX + x, previewY + y) == value, "the preview does not show the grid");
    }
  }
  require(editor.drawAttribute == attributeBefore, "loading changed the draw attribute");
  require(editor.cursorX == cursorXBefore && editor.cursorY == cursorYBefore, "loading moved the grid cursor");
  require(!fileIsOpen(1), "the SPR file was left open");
  require(scratchEntries() == std::vector<std::string>{"S.SPR"}, "loading created or removed a file");
  return 0;
}
