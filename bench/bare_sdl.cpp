// A bare SDL2 program to compare the window figures with: one 960 x 600 window, one
// present, then an idle loop; each key going down recolours the window and presents.
//
// --surface (default) presents through the window surface in plain memory, as the
// varnoke host does (framebuffer acceleration off: no GL); --renderer through SDL's
// accelerated renderer (a streaming 320 x 200 texture, as a renderer-based host would).
// The idle loop waits for events 10 ms at a time (default), --wait blocks in
// SDL_WaitEvent, --poll spins on SDL_PollEvent.
//
// Standard output, times in milliseconds on CLOCK_MONOTONIC (Python's time.monotonic):
//   first <time the first present returned>
//   key <key-down event time> <present issued> <present returned>
// Runs until its window is closed or it gets SIGTERM (which SDL turns into SDL_QUIT).
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {
double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// SDL stamps events with its millisecond tick count. now - ticks is never below the
// true offset between the clocks and comes within a fraction of a millisecond of it,
// so the smallest value seen is the best estimate; an event time from it is early by
// less than one millisecond (the stamp is rounded down), as in the varnoke host.
double ticksToMonotonic = 1e300;
void calibrate() { ticksToMonotonic = std::min(ticksToMonotonic, monotonicMs() - static_cast<double>(SDL_GetTicks64())); }

struct Screen {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  std::vector<Uint32> pixels = std::vector<Uint32>(320 * 200);

  bool open(bool useRenderer) {
    window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 600, SDL_WINDOW_RESIZABLE);
    if (window == nullptr) return false;
    if (!useRenderer) return SDL_GetWindowSurface(window) != nullptr;
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) return false;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    return texture != nullptr;
  }

  void present(Uint8 grey) {
    if (renderer != nullptr) {
      std::fill(pixels.begin(), pixels.end(), 0xff000000u | grey * 0x010101u);
      SDL_UpdateTexture(texture, nullptr, pixels.data(), 320 * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    } else {
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, grey, grey, grey));
      SDL_UpdateWindowSurface(window);
    }
  }
};
}  // namespace

int main(int argc, char** argv) {
  bool useRenderer = false, poll = false, block = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--renderer") == 0) useRenderer = true;
    if (std::strcmp(argv[i], "--poll") == 0) poll = true;
    if (std::strcmp(argv[i], "--wait") == 0) block = true;
  }
  if (!useRenderer) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  calibrate();
  Screen screen;
  if (!screen.open(useRenderer)) return 1;
  Uint8 grey = 0x55;
  screen.present(grey);
  std::printf("first %.3f\n", monotonicMs());
  std::fflush(stdout);
  SDL_Event event;
  for (;;) {
    bool got = false;
    if (poll) {
      got = SDL_PollEvent(&event) != 0;
    } else if (block) {
      got = SDL_WaitEvent(&event) != 0;
    } else {
      got = SDL_WaitEventTimeout(&event, 10) != 0;
    }
    if (!got) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type != SDL_KEYDOWN) continue;
    calibrate();
    const double eventMs = event.key.timestamp + ticksToMonotonic;
    const double issued = monotonicMs();
    grey = static_cast<Uint8>(grey ^ 0x30);
    screen.present(grey);
    std::printf("key %.3f %.3f %.3f\n", eventMs, issued, monotonicMs());
    std::fflush(stdout);
  }
  SDL_Quit();
  return 0;
}
