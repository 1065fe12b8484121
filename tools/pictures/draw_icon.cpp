// Draws the program's icon in the editor itself and saves it as VARNOKE.SPR: the
// real program on the headless host, driven by the keys a user would press. The
// picture below is the design; the keys step the draw attribute with Ctrl+Left and
// Ctrl+Right, move the cursor with the arrows and plot with Space, then F2, Return
// (the whole grid), F6 and the name save it, and Esc, Return quit.
//
// Usage: draw_icon DIRECTORY   (writes DIRECTORY/VARNOKE.SPR; data/icon holds the result)
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "headless_run/headless_run.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/editor_state.h"

namespace {

// The icon: a sprite on the editor's grid over its colour bar and pointer, in a
// light grey frame. One character per cell, each standing for an attribute.
constexpr std::array<std::string_view, gridSize> design = {
    "################################",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#........GG..........GG........#",
    "#........GG..........GG........#",
    "#..........GG......GG..........#",
    "#..........GG......GG..........#",
    "#........GGGGGGGGGGGGGG........#",
    "#........GGGGGGGGGGGGGG........#",
    "#......GGGG..GGGGGG..GGGG......#",
    "#......GGGG..GGGGGG..GGGG......#",
    "#....GGGGGGGGGGGGGGGGGGGGGG....#",
    "#....GGGGGGGGGGGGGGGGGGGGGG....#",
    "#....GG..GGGGGGGGGGGGGG..GG....#",
    "#....GG..GGGGGGGGGGGGGG..GG....#",
    "#....GG..GG..........GG..GG....#",
    "#....GG..GG..........GG..GG....#",
    "#..........GGGG..GGGG..........#",
    "#..........GGGG..GGGG..........#",
    "#..............................#",
    "#..............................#",
    "#..........WWWWW...............#",
    "#...........WWW................#",
    "#............W.................#",
    "#bbbbbmmmmmrrrrryyyyygggggccccc#",
    "#bbbbbmmmmmrrrrryyyyygggggccccc#",
    "#bbbbbmmmmmrrrrryyyyygggggccccc#",
    "#bbbbbmmmmmrrrrryyyyygggggccccc#",
    "#bbbbbmmmmmrrrrryyyyygggggccccc#",
    "#..............................#",
    "################################",
};

struct Ink {
  char symbol;
  int attribute;  // of the default palette
};

// In drawing order; '.' is attribute 0, which a fresh grid already holds.
constexpr std::array<Ink, 9> inks = {{
    {'#', 7},   // light grey
    {'G', 10},  // light green
    {'W', 15},  // white
    {'b', 32},  // blue
    {'m', 36},  // magenta
    {'r', 40},  // red
    {'y', 44},  // yellow
    {'g', 48},  // green
    {'c', 52},  // cyan
}};

struct Pen {
  int x = 0, y = 0;               // the cursor
  int attribute = setUpDrawAttribute;  // that of a fresh edit screen
};

// Ctrl+Right or Ctrl+Left, whichever way round the 256 attributes is shorter.
void stepAttributeTo(Script& steps, Pen& pen, int attribute) {
  const int up = (attribute - pen.attribute + 256) % 256;
  if (up <= 128) {
    steps.key(keys::ctrlRight, up);
  } else {
    steps.key(keys::ctrlLeft, 256 - up);
  }
  pen.attribute = attribute;
}

void moveTo(Script& steps, Pen& pen, int x, int y) {
  steps.key(x > pen.x ? keys::right : keys::left, std::abs(x - pen.x));
  steps.key(y > pen.y ? keys::down : keys::up, std::abs(y - pen.y));
  pen.x = x;
  pen.y = y;
}

Script drawingKeys() {
  Script steps;
  Pen pen;
  for (const Ink& ink : inks) {
    stepAttributeTo(steps, pen, ink.attribute);
    for (int y = 0; y < gridSize; ++y) {
      for (int x = 0; x < gridSize; ++x) {
        if (design[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] != ink.symbol) continue;
        moveTo(steps, pen, x, y);
        steps.key(keys::space);
      }
    }
  }
  return steps;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: draw_icon DIRECTORY\n", stderr);
    return 2;
  }
  Script steps = drawingKeys();
  steps.key(keys::f2)      // save: the selection starts as the whole grid
      .key(keys::enter)
      .key(keys::f6)       // as an SPR file
      .line("VARNOKE")     // the name rule adds .SPR
      .key(keys::escape)   // quit, confirmed with Return
      .key(keys::enter);

  const std::size_t presses = steps.steps().size();
  HeadlessHost host;
  startOnHeadlessHost(host, argv[1]);
  const std::optional<int> status = runOnHeadlessHost(host, steps);
  const std::filesystem::path saved = std::filesystem::path(argv[1]) / "VARNOKE.SPR";
  std::error_code noSize;
  if (status != 0 || std::filesystem::file_size(saved, noSize) != 2 + gridSize * gridSize) {
    std::fprintf(stderr, "draw_icon: the editor did not save %s (status %d)\n", saved.c_str(), status.value_or(-1));
    return 1;
  }
  std::printf("drew %s with %zu key presses\n", saved.c_str(), presses);
  return 0;
}
