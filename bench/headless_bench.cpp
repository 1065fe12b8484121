// Times the edit screen's drawing on the headless host against a memset of the picture.
//
// Prints, as ratios measured side by side in one run, one full edit-screen set-up
// and one F6 (all 1,024 cells redrawn) against a memset of the 64,000-byte
// picture, and one Ctrl+Z undoing an F5 (all 1,024 cells written back and redrawn)
// against that F5. Medians of many interleaved runs, on one processor (the one it
// starts on), so that a move to another processor's cold caches does not land in one
// of them. The undo history's ring is written through once before: the first time
// each of its pages is written costs the system's page fault, once in a run.
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_timing.h"
#include "headless_start.h"
#include "editor/edit_loop.h"
#include "hosts/headless/headless_host.h"
#include "platform/display/display.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/undo_history.h"

namespace {

std::vector<unsigned char> picture(screenWidth * screenHeight);

void memsetPicture(int value) {
  std::memset(picture.data(), value, picture.size());
  asm volatile("" : : "r"(picture.data()) : "memory");  // keep the store
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 301;
  if (const int cpu = sched_getcpu(); cpu >= 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  HeadlessHost headless;
  showEditScreenOnHeadlessHost(headless);

  // Steps of every cell (F6 after F6 in a new attribute) until the next would drop the
  // oldest.
  for (int i = 0; undoHistoryBytes() + undoBytesPerStep + gridSize * gridSize * undoBytesPerCell <= undoHistoryBound;
       ++i) {
    editor.drawAttribute = static_cast<std::int16_t>(1 + i % 200);
    carryOutKey(keys::f6);
  }

  std::vector<double> memsets, setUps, fills;
  for (int i = 0; i < runs; ++i) {
    memsets.push_back(timeNs([&] { memsetPicture(i & 0xff); }));
    setUps.push_back(timeNs([] { setUpEditScreen(); }));
    editor.drawAttribute = static_cast<std::int16_t>(1 + i % 200);
    fills.push_back(timeNs([] { carryOutKey(keys::f6); }));
  }
  // F5 clears the grid that F6 filled, and Ctrl+Z brings it back: every cell each
  // time. A loop of its own, so that these steps' reads and writes of the history do
  // not come between the timings above.
  std::vector<double> clears, undos;
  for (int i = 0; i < runs; ++i) {
    clears.push_back(timeNs([] { carryOutKey(keys::f5); }));
    undos.push_back(timeNs([] { carryOutKey(keys::ctrlZ); }));
  }
  const double m = median(memsets), s = median(setUps), f = median(fills);
  const double c = median(clears), u = median(undos);
  std::printf("headless: memset of the picture %.0f ns, set-up %.0f ns, F6 %.0f ns, F5 %.0f ns, "
              "Ctrl+Z after F5 %.0f ns (medians of %d)\n", m, s, f, c, u, runs);
  std::printf("set-up / memset: %.2f (target <= 10)\n", s / m);
  std::printf("F6 / memset:     %.2f (target <= 5)\n", f / m);
  std::printf("undo F5 / F5:    %.2f (target about 1)\n", u / c);
  return 0;
}
