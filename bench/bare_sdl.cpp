// A bare SDL2 program for comparison: one 960 x 600 window, one present, then idle.
//
// --surface (default) presents through the window surface; --renderer through SDL's
// accelerated renderer. --poll idles on a tight poll loop instead of a 10 ms event
// wait. Prints the CLOCK_MONOTONIC time of its first present, in milliseconds, on
// standard output, then runs until its window is closed or it gets SIGTERM.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

double monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  bool useRenderer = false, poll = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--renderer") == 0) useRenderer = true;
    if (std::strcmp(argv[i], "--poll") == 0) poll = true;
  }
  std::signal(SIGTERM, requestStop);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 960, 600,
                                        SDL_WINDOW_RESIZABLE);
  if (window == nullptr) return 1;
  if (useRenderer) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) return 1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    static Uint32 pixels[320 * 200];
    for (auto& p : pixels) p = 0xff555555;
    SDL_UpdateTexture(texture, nullptr, pixels, 320 * 4);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x55, 0x55, 0x55));
    SDL_UpdateWindowSurface(window);
  }
  std::printf("%.3f\n", monotonicMs());
  std::fflush(stdout);
  SDL_Event event;
  while (!stopRequested) {
    const bool got = poll ? SDL_PollEvent(&event) != 0 : SDL_WaitEventTimeout(&event, 10) != 0;
    if (got && event.type == SDL_QUIT) break;
  }
  SDL_Quit();
  return 0;
}
