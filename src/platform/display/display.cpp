// The display state, the mode switches, the palette and foreground, and presenting to the host.
#include "platform/display/display.h"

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

// What the host was last given, so that an unchanged or restored frame is not presented again.
struct Presented {
  bool valid = false;
  std::uint64_t changes = 0;
  display::Picture pixels{};
  Palette palette{};
};
Presented presented;

// A colour value holds red in bits 0..5, green in 8..13, blue in 16..21 and nothing else.
constexpr std::int32_t colourFields = 0x3f3f3f;

void clearPicture() {
  display::picture.fill(0);
  display::noteChange();
}

void clearTextModel() { state.textModel = display::State::blankTextModel(); }

}  // namespace

void setGraphicsMode() {
  if (!runStep([] { return platform::host().openGraphicsScreen() ? 0 : 5; })) return;
  state.mode = ScreenMode::graphics;
  clearPicture();
  state.palette = defaultPalette();
  state.foreground = 15;
  state.text = {1, 1};
  state.cursor = {screenWidth / 2, screenHeight / 2};
  invalidatePresent();  // a newly opened screen shows nothing yet
}

void setTextMode() {
  if (state.mode == ScreenMode::graphics) platform::host().closeGraphicsScreen();
  platform::host().clearTextScreen();
  state.mode = ScreenMode::text;
  clearTextModel();
  state.text = {1, 1};
  state.foreground = 7;
}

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
  if (!runStep([attribute] { return attribute >= 0 && attribute <= 255 ? 0 : 5; })) return;
  state.foreground = attribute;
}

bool decodeColour(std::int32_t colour, PaletteEntry& entry) {
  if ((colour & ~colourFields) != 0) return false;
  entry = {static_cast<std::uint8_t>(colour & 0x3f), static_cast<std::uint8_t>((colour >> 8) & 0x3f),
           static_cast<std::uint8_t>((colour >> 16) & 0x3f)};
  return true;
}

std::int32_t encodeColour(const PaletteEntry& entry) {
  return (entry.red & 0x3f) | (entry.green & 0x3f) << 8 | (entry.blue & 0x3f) << 16;
}

void setPaletteEntry(int attribute, std::int32_t colour) {
  if (colour == -1) return;
  PaletteEntry entry{};
  if (!runStep([&] { return decodeColour(colour, entry) ? 0 : 5; })) return;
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

std::uint64_t displayChangeCount() {
  if (state.changed) {
    ++state.changes;
    state.changed = false;
  }
  return state.changes;
}

void presentIfChanged() {
  if (state.mode != ScreenMode::graphics) return;
  const std::uint64_t changes = displayChangeCount();
  if (presented.valid && presented.changes == changes) return;
  presented.changes = changes;
  if (presented.valid && presented.pixels == display::picture && presented.palette == state.palette) return;
  presented.pixels = display::picture;
  presented.palette = state.palette;
  presented.valid = true;
  platform::host().present(display::picture.data(), state.palette.data());
}

void invalidatePresent() { presented.valid = false; }

void resetDisplay() {
  state = display::State{};
  display::picture.fill(0);
  presented = {};
}
