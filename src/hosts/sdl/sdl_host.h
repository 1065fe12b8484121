// The SDL2 host: a window that shows the picture, keys from SDL's events, tones on
// SDL audio, and the terminal the program was started from. Entry points make it
// through sdl_start.h, which keeps SDL's headers inside this folder.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <span>

#include "hosts/sdl/sdl_events.h"
#include "hosts/sdl/sdl_pointer.h"
#include "hosts/sdl/sdl_sound.h"
#include "hosts/sdl/sdl_start.h"
#include "hosts/sdl/sdl_x11.h"
#include "platform/display/display.h"
#include "platform/host/host.h"

class SdlHost final : public Host {
 public:
  explicit SdlHost(HostTimings* timings);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Closes the window and the audio, quits SDL.
  void shutDown();

  bool openGraphicsScreen() override;
  void closeGraphicsScreen() override;
  void present() override;

  void clearTextScreen() override;
  void writeText(std::string_view text) override;
  bool terminalInteractive() override;
  void waitForTerminalKey() override;

  void pumpEvents() override;
  void waitForEvents(int timeoutMs) override;
  double nowMs() override;

  void queueTone(int frequency, double seconds) override;
  void waitForTones(int count) override;
  void stopSound() override;

 private:
  void takeEvents(bool pump);
  bool pumpDue();
  bool waitForWindow(int timeoutMs);
  void handle(const SDL_Event& event);
  void apply(const KeyEvents::Outcome& outcome);
  void toggleFullScreen();
  static void ignoreUnusedInput();
  void show(std::span<const RowBand> areas, bool wholeWindow);
  void showPending();
  void showPendingIfOverdue();
  void buildColourTable(const SDL_PixelFormat* format);
  void startStopWatcher();
  void stopIfSignalled();
  static void wakeFromSignal();

  SDL_Window* window_ = nullptr;
  X11Connection connection_;  // the window's X connection, waited on directly
  std::uint32_t wakeEvent_ = 0;  // SDL event type pushed when a stop signal comes
  KeyEvents keyEvents_;
  PointerEvents pointerEvents_;
  SdlSound sound_;
  HostTimings* timings_ = nullptr;  // a benchmark build's observer, or none

  // A frame announced is shown before the program next blocks (or once it has waited
  // a refresh), so that a frame replaced before then is never sent.
  bool showDue_ = false;
  double dueSinceMs_ = 0;
  // A frame was shown in this window: it can be drawn again after an expose or a
  // resize (from the display's frame shown).
  bool havePicture_ = false;
  bool repaintDue_ = false;
  // The colours of the frame shown as surface pixel values, for the surface format
  // they were made for.
  std::array<std::uint32_t, 256> colours_{};
  std::uint32_t coloursFormat_ = 0;
  bool coloursValid_ = false;
  // The surface last drawn on: a new or resized one is drawn on whole.
  SDL_Surface* lastSurface_ = nullptr;
  int lastSurfaceWidth_ = 0, lastSurfaceHeight_ = 0;
  bool sdlQuit_ = false;
};
