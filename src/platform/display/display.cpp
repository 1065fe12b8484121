// The display state, the mode switches, the palette and foreground, and the frame the host shows.
#include "platform/display/display.h"

#include <algorithm>
#include <cstring>

#include "platform/display/display_state.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"

namespace display {
State state;
alignas(64) Picture picture{};
}  // namespace display

using display::state;

namespace {

// The frame the host shows, so that an unchanged or restored frame is not presented
// again and only what changed in it is sent.
struct Shown {
  // While this is false, the other fields count for nothing: presentIfChanged presents without
  // comparing, and takeFrameChanges hands over the whole picture.
  bool valid = false;
  std::uint64_t changes = 0;  // the change count when the picture was last compared
  display::Picture pixels{};
  Palette palette{};
  ColourTable colours{};
  std::array<RowBand, maxRowBands> bands{};
};
Shown shown;

// A colour value holds red in bits 0..5, green in 8..13, blue in 16..21 and nothing else.
constexpr std::int32_t colourFields = 0x3f3f3f;

void clearPicture() {
  display::picture.fill(0);
  display::noteChange();
}

void clearTextModel() { state.textModel = display::State::blankTextModel(); }

}  // namespace

// The host opens its screen before any state is touched, so a false result from runStep leaves
// mode, picture and palette as they were. The graphics cursor starts at (160, 100).
void setGraphicsMode() {
  if (!runStep([] { return platform::host().openGraphicsScreen() ? 0 : errorCodes::illegalFunctionCall; })) return;
  state.mode = ScreenMode::graphics;
  clearPicture();
  state.palette = defaultPalette();
  state.foreground = 15;
  state.text = {1, 1};
  state.cursor = {screenWidth / 2, screenHeight / 2};
  invalidatePresent();  // a newly opened screen shows nothing yet
}

// The old mode is tested before it is overwritten, because the host's graphics screen is closed
// only when it was the current one. Picture, palette and graphics cursor keep their values.
void setTextMode() {
  if (state.mode == ScreenMode::graphics) platform::host().closeGraphicsScreen();
  platform::host().clearTextScreen();
  state.mode = ScreenMode::text;
  clearTextModel();
  state.text = {1, 1};
  state.foreground = 7;
}

// Unlike a mode switch, this keeps the foreground and the palette.
void clearScreen() {
  if (state.mode == ScreenMode::graphics) {
    clearPicture();
    state.cursor = {screenWidth / 2, screenHeight / 2};
  } else {
    platform::host().clearTextScreen();
    clearTextModel();
  }
  state.text = {1, 1};
}

void setForeground(int attribute) {
  if (!runStep([attribute] { return attribute >= 0 && attribute <= 255 ? 0 : errorCodes::illegalFunctionCall; })) return;
  state.foreground = attribute;
}

// Any bit outside the three fields rejects the value and leaves `entry` untouched: 64 sets bit 6
// and fails, and so does every negative number. 0x3f0000 gives blue 63 with red and green 0.
bool decodeColour(std::int32_t colour, PaletteEntry& entry) {
  if ((colour & ~colourFields) != 0) return false;
  entry = {static_cast<std::uint8_t>(colour & 0x3f), static_cast<std::uint8_t>((colour >> 8) & 0x3f),
           static_cast<std::uint8_t>((colour >> 16) & 0x3f)};
  return true;
}

// Each level is cut to six bits, so 64 would become 0. Levels 1, 2, 3 give 1 + 512 + 196608 =
// 197121.
std::int32_t encodeColour(const PaletteEntry& entry) {
  return (entry.red & 0x3f) | (entry.green & 0x3f) << 8 | (entry.blue & 0x3f) << 16;
}

// A colour of -1 leaves the entry alone and is tested first, since decodeColour would refuse it.
// The attribute wraps modulo 256, so 256 sets entry 0.
void setPaletteEntry(int attribute, std::int32_t colour) {
  if (colour == -1) return;
  PaletteEntry entry{};
  if (!runStep([&] { return decodeColour(colour, entry) ? 0 : errorCodes::illegalFunctionCall; })) return;
  state.palette[static_cast<std::size_t>(attribute & 0xff)] = entry;
  display::noteChange();
}

ScreenMode screenMode() { return state.mode; }
int textColumnCount() { return state.mode == ScreenMode::graphics ? graphicsColumns : textColumns; }
int foreground() { return state.foreground; }
TextCursor textCursor() { return state.text; }
Point graphicsCursor() { return state.cursor; }
const Palette& display::palette() { return state.palette; }
const std::uint8_t* screenPixels() { return display::picture.data(); }

std::uint8_t pixelAt(int x, int y) { return display::onScreen(x, y) ? display::pixelRow(y)[x] : 0; }

const std::array<char, textColumns * textRows>& textScreen() { return state.textModel; }

void writePixel(int x, int y, std::uint8_t attribute) {
  if (!display::onScreen(x, y)) return;
  display::pixelRow(y)[x] = attribute;
  display::noteChange();
}

// However many drawings set the mark since the last call, the count rises by one. Clearing the
// mark lets noteChange set it again.
std::uint64_t displayChangeCount() {
  if (state.changed) {
    ++state.changes;
    state.changed = false;
  }
  return state.changes;
}

// Two filters run from cheap to dear: equal counts end the call at once, and only a new count
// leads to comparing picture and palette.
void presentIfChanged() {
  if (state.mode != ScreenMode::graphics) return;
  const std::uint64_t changes = displayChangeCount();
  if (shown.valid && shown.changes == changes) return;
  // Stored before the comparison, so that a picture drawn over and then restored is compared once,
  // not on every poll.
  shown.changes = changes;
  if (shown.valid && shown.pixels == display::picture && shown.palette == state.palette) return;
  platform::host().present();
}

void invalidatePresent() { shown.valid = false; }

namespace {

// Level 32 becomes (32 * 255 + 31) / 63 = 130, and 63 becomes 255.
void takeColours() {
  shown.palette = state.palette;
  for (std::size_t i = 0; i < shown.colours.size(); ++i) {
    const PaletteEntry& e = shown.palette[i];
    shown.colours[i] = {eightBitLevel(e.red), eightBitLevel(e.green), eightBitLevel(e.blue)};
  }
}

// Copies the changed rows into the frame shown and gathers them into bands.
int takeChangedRows() {
  int count = 0;
  for (int y = 0; y < screenHeight; ++y) {
    const std::uint8_t* now = display::picture.data() + y * screenWidth;
    std::uint8_t* before = shown.pixels.data() + y * screenWidth;
    if (std::memcmp(now, before, screenWidth) == 0) continue;
    // Neither scan needs a bounds check: memcmp has just found a differing byte in this row, and
    // both stop there at the latest.
    int left = 0, right = screenWidth;
    while (now[left] == before[left]) ++left;
    while (now[right - 1] == before[right - 1]) --right;
    std::memcpy(before + left, now + left, static_cast<std::size_t>(right - left));
    RowBand* band = count > 0 ? &shown.bands[static_cast<std::size_t>(count - 1)] : nullptr;
    // `bottom` is exclusive, so a band with bottom == y touches this row and grows. Changed rows
    // 10, 11 and 20 give bands 10..12 and 20..21. Once maxRowBands are in use, the last one
    // stretches over any gap, taking in unchanged rows.
    if (band == nullptr || (band->bottom < y && count < maxRowBands)) {
      shown.bands[static_cast<std::size_t>(count++)] = {left, y, right, y + 1};
      continue;
    }
    *band = {std::min(band->left, left), band->top, std::max(band->right, right), y + 1};
  }
  return count;
}

}  // namespace

// The returned bands point into `shown`, so the next call overwrites them.
FrameChanges takeFrameChanges() {
  const bool newColours = !shown.valid || shown.palette != state.palette;
  int count = 0;
  if (newColours) {
    takeColours();
    shown.pixels = display::picture;
    shown.bands[0] = {0, 0, screenWidth, screenHeight};
    count = 1;
  } else {
    count = takeChangedRows();
  }
  shown.valid = true;
  return {std::span<const RowBand>(shown.bands.data(), static_cast<std::size_t>(count)), newColours};
}

const std::uint8_t* shownFrame() { return shown.pixels.data(); }
const ColourTable& shownColours() { return shown.colours; }

// The host is not called; clearing `shown` also makes the next frame a first one.
void resetDisplay() {
  state = display::State{};
  display::picture.fill(0);
  shown = {};
}
