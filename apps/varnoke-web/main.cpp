// The varnoke program in a web page: the editor on the web host, its files in the
// page's storage, and the drawing kept by the page as it changes.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "editor/edit_loop.h"
#include "files/filed_grid.h"
#include "files/load_dialog.h"
#include "hosts/web/web_host.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "platform/host/host.h"
#include "screen_keys.h"
#include "shell/startup.h"
#include "sprite/editor_state.h"
#include "stored_name.h"

EM_JS(void, webProgramEnded, (int status), { Module.varnokeDrawing.programEnded(status); });
// The grid's width and height, before the page offers a kept drawing: one of another
// size is not restored.
EM_JS(void, webTellGrid, (int width, int height), { Module.varnokeDrawing.setGrid(width, height); });
// The grid's cells, row by row, and whether they hold changes that no completed save
// or load has, for the page to keep and to ask about before it is closed.
EM_JS(void, webDrawingChanged, (const std::uint8_t* cells, int size, int unsaved),
      { Module.varnokeDrawing.drawingChanged(HEAPU8.slice(cells, cells + size), unsaved !== 0); });
// Fills `cells` (row by row) with a kept drawing that the user asked to restore:
// true once for each time they asked.
// The on-screen keys as JSON (screenKeysJson), for the page to make their buttons.
EM_JS(void, webShowScreenKeys, (const char* json), { Module.varnokeKeys.showKeys(JSON.parse(UTF8ToString(json))); });
EM_JS(int, webTakeRestore, (std::uint8_t* cells, int size), { return Module.varnokeDrawing.takeRestore(cells, size); });

namespace {

using GridCells = std::array<std::uint8_t, gridSize * gridSize>;

// The drawing as last handed to the page; at first the grid as the program starts,
// so that nothing is handed over (nor kept) before the grid changes.
struct PageDrawingState {
  GridCells cells{};
  bool unsaved = false;
};
PageDrawingState pageDrawing;

GridCells gridCells() {
  GridCells cells;
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<std::uint8_t>(editor.spriteGrid.cells[i]);
  return cells;
}

// A kept drawing the user asked for is placed as a load of the whole grid at (0, 0)
// would place it.
bool restoreAskedFor() {
  GridCells kept;
  if (!webTakeRestore(kept.data(), static_cast<int>(kept.size()))) return false;
  SpriteCells sprite(gridSize, gridSize);
  std::copy(kept.begin(), kept.end(), sprite.cells.begin());
  placeSprite(sprite, 0, 0);
  return true;
}

// Between keys of the edit loop: a restore the user asked for, then the drawing
// handed to the page whenever it, or whether it is saved, changed.
bool atEditLoopWait() {
  const bool restored = restoreAskedFor();
  const GridCells cells = gridCells();
  const bool unsaved = gridChangedSinceFiled();
  if (cells != pageDrawing.cells || unsaved != pageDrawing.unsaved) {
    pageDrawing = {cells, unsaved};
    webDrawingChanged(cells.data(), static_cast<int>(cells.size()), unsaved ? 1 : 0);
  }
  return restored;
}

}  // namespace

int main() {
  static WebHost webHost;
  platform::setHost(webHost);
  tellPageStoredNameRefusals();
  webShowScreenKeys(screenKeysJson().c_str());
  setFileStore(webFileStore());
  setEditLoopWaitHook(atEditLoopWait);
  webTellGrid(gridSize, gridSize);
  // The host made the folder; its files come from the page's storage as they are read.
  setFileRoot(std::string(webFolder));
  const int status = runProgram();
  webProgramEnded(status);
  return status;
}
