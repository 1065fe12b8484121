// The SDL2 host: window and picture, events, and the links to sound and terminal.
#include "hosts/sdl/sdl_host.h"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "hosts/sdl/sdl_clock.h"
#include "hosts/sdl/sdl_terminal.h"
#include "hosts/sdl/sdl_x11.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "platform/stop_signals/stop_signals.h"

namespace {

constexpr int startScale = 3;
constexpr const char* windowTitle = "Varnoke";

// Held while the window is made or destroyed, while the host is set or cleared, and
// while the signal watcher wakes the main thread through the host (SDL sends the
// wake-up to the window), so that the watcher never touches a host being destroyed.
std::mutex windowLifetime;
SdlHost* theHost = nullptr;  // for the signal watcher's wake-up; under windowLifetime
SdlHost* theSdlHost = nullptr;  // the one host startSdlHost makes, on the main thread

// Video drivers that SDL falls back to when there is no display: no window is ever
// seen and no key ever arrives there, so they count as no display at all.
bool isDisplaylessDriver(const char* name) {
  return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

// `count` picture pixels from `source` on as `scale` surface pixels each, from `out`
// on; returns the end. The window's usual scales have loops of their own, of fixed
// length inside, which the compiler turns into plain runs of stores (a band of the
// whole grid is a third of a million pixels at three times).
template <int scale>
std::uint32_t* scaleRowBy(const std::uint8_t* source, int count, const std::uint32_t* colours, std::uint32_t* out) {
  for (int x = 0; x < count; ++x, out += scale) {
    const std::uint32_t value = colours[source[x]];
    for (int k = 0; k < scale; ++k) out[k] = value;
  }
  return out;
}

std::uint32_t* scaleRow(int scale, const std::uint8_t* source, int count, const std::uint32_t* colours,
                        std::uint32_t* out) {
  switch (scale) {
    case 1: return scaleRowBy<1>(source, count, colours, out);
    case 2: return scaleRowBy<2>(source, count, colours, out);
    case 3: return scaleRowBy<3>(source, count, colours, out);
    case 4: return scaleRowBy<4>(source, count, colours, out);
    case 5: return scaleRowBy<5>(source, count, colours, out);
    case 6: return scaleRowBy<6>(source, count, colours, out);
    default: break;
  }
  for (int x = 0; x < count; ++x) {
    const std::uint32_t value = colours[source[x]];
    for (int k = 0; k < scale; ++k) *out++ = value;
  }
  return out;
}

}  // namespace

// --- Life cycle -------------------------------------------------------------------

SdlHost::SdlHost(HostTimings* timings) : wakeEvent_(SDL_RegisterEvents(1)), timings_(timings) {
  {
    const std::lock_guard lock(windowLifetime);
    theHost = this;
  }
  // First of all, before SDL starts any thread: every thread inherits the blocked
  // stop signals, which the watcher alone takes. The watcher starts once SDL's video
  // has started (watchStopSignals).
  holdStopSignals();
  // A reader of standard output that has gone away must not end the program: the
  // write fails instead, and the program ends as it would have.
  ::signal(SIGPIPE, SIG_IGN);
  // Ended by exit() elsewhere (Xlib does so when the X server goes away), the
  // program leaves no temporary file of an unfinished save behind.
  std::atexit(&dropUnfinishedSaves);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's close button arrives as the window's close event only.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window surface in plain memory (X11 shared memory), not a GL texture: no
  // GL driver threads, far less memory, and the picture stays pixel-exact.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlHost::~SdlHost() {
  {
    const std::lock_guard lock(windowLifetime);
    theHost = nullptr;
  }
  shutDown();
}

void SdlHost::shutDown() {
  if (sdlQuit_) return;
  sound_.shutDown();
  closeGraphicsScreen();
  SDL_Quit();
  sdlQuit_ = true;
  if (timings_ != nullptr) timings_->hostShutDown();
}

// Never destroyed: a process ended by exit() from inside SDL or Xlib (the X server
// gone) must not shut SDL down from there.
Host& startSdlHost(HostTimings* timings) {
  if (theSdlHost == nullptr) theSdlHost = new SdlHost(timings);
  return *theSdlHost;
}

void shutDownSdlHost() {
  if (theSdlHost != nullptr) theSdlHost->shutDown();
}

// The stop signals' watcher, started once the first window's video has started (or
// at the first wait, whichever comes first), so that SDL's start-up reads its files
// in a process with one thread.
void SdlHost::startStopWatcher() { watchStopSignals(&SdlHost::wakeFromSignal, &restoreTerminal); }

// A stop signal ends the program here, on the main thread, where the ordinary
// calls are safe: the terminal back to how it was, SDL shut down, then the stop
// signals' own end (a half-written file dropped, exit status 128 + the signal).
void SdlHost::stopIfSignalled() {
  const int signal = pendingStopSignal();
  if (signal == 0) return;
  restoreTerminal();
  shutDown();
  endForStopSignal(signal);
}

// Runs on the watcher thread: ends whatever wait the main thread is in.
void SdlHost::wakeFromSignal() {
  const std::lock_guard lock(windowLifetime);
  SdlHost* host = theHost;
  if (host == nullptr) return;
  host->sound_.wake();
  // The host's own waits take the signal pipe; SDL's event wait (on a video driver
  // other than X11) needs an event. Pushed while the host waits on X11, it is only
  // taken with the next events, and ignored.
  if (host->window_ == nullptr) return;
  SDL_Event event{};
  event.type = host->wakeEvent_;
  SDL_PushEvent(&event);
}

// --- Graphics screen ----------------------------------------------------------------

bool SdlHost::openGraphicsScreen() {
  if (window_ != nullptr) return true;
  const QuietStandardError quiet;
  tolerateStaleWakeUps();
  const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  startStopWatcher();
  if (!videoUp) return false;
  if (isDisplaylessDriver(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Window* window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        screenWidth * startScale, screenHeight * startScale,
                                        SDL_WINDOW_RESIZABLE);
  if (window == nullptr || SDL_GetWindowSurface(window) == nullptr) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_SetWindowMinimumSize(window, screenWidth, screenHeight);
  {
    const std::lock_guard lock(windowLifetime);
    window_ = window;
  }
  connection_ = x11ConnectionOf(window);
  havePicture_ = false;
  lastSurface_ = nullptr;
  coloursValid_ = false;
  ignoreUnusedInput();
  SDL_StartTextInput();
  return true;
}

// Input method compositions count only as the finished text: SDL drops them itself.
// Mouse and finger events are the pointer's (a move with no button held is dropped
// by the pointer service, and the program blocks again at once).
void SdlHost::ignoreUnusedInput() { SDL_EventState(SDL_TEXTEDITING, SDL_IGNORE); }

void SdlHost::closeGraphicsScreen() {
  if (window_ == nullptr) return;
  {
    const std::lock_guard lock(windowLifetime);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  connection_ = {};
  lastSurface_ = nullptr;
  havePicture_ = false;
  showDue_ = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The platform announces the frame at every poll that finds it changed, and within
// one pass of the edit loop a frame can be undone before the next poll: with a Shift
// key held, each pass erases the cursor marker (plotting the cell) and draws it again.
// Such frames exist for microseconds and no display refresh would ever show them, so
// the window gets the picture as it stands when the program blocks, in the wait for
// input, the wait that paces the passes or the wait for tones; a program that keeps
// polling without blocking gets it within one refresh. A pass that ends with the
// picture it began with then sends nothing.
void SdlHost::present() {
  if (window_ == nullptr) return;
  if (!showDue_) {
    showDue_ = true;
    dueSinceMs_ = nowMs();
  }
  showPendingIfOverdue();
}

void SdlHost::showPendingIfOverdue() {
  if (showDue_ && nowMs() - dueSinceMs_ >= refreshMs) showPending();
}

// Sends what changed in the frame since the window last got it: only the changed
// rows, as the display's bands (a cursor marker and a readout far apart are two
// small bands, not one box around both).
void SdlHost::showPending() {
  if (!showDue_ || window_ == nullptr) return;
  showDue_ = false;
  const double issued = timings_ != nullptr ? nowMs() : 0;
  const FrameChanges changes = takeFrameChanges();
  if (changes.coloursChanged) coloursValid_ = false;
  havePicture_ = true;
  if (changes.bands.empty()) return;
  show(changes.bands, false);
  if (timings_ != nullptr) timings_->presented(issued, nowMs());
}

// The colours of the frame shown as the surface's pixel values; black stays for the
// borders.
void SdlHost::buildColourTable(const SDL_PixelFormat* format) {
  const ColourTable& colours = shownColours();
  for (std::size_t i = 0; i < colours_.size(); ++i)
    colours_[i] = SDL_MapRGB(format, colours[i].red, colours[i].green, colours[i].blue);
  coloursFormat_ = format->format;
  coloursValid_ = true;
}

// Draws `areas` of the frame shown, scaled by the largest whole factor that fits the
// window and centred in it, and sends them; `wholeWindow` also blackens the borders
// and sends the whole surface. Each picture row is drawn once and copied for its
// repeated rows.
void SdlHost::show(std::span<const RowBand> areas, bool wholeWindow) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const RowBand whole{0, 0, screenWidth, screenHeight};
  if (surface != lastSurface_ || surface->w != lastSurfaceWidth_ || surface->h != lastSurfaceHeight_) {
    lastSurface_ = surface;
    lastSurfaceWidth_ = surface->w;
    lastSurfaceHeight_ = surface->h;
    wholeWindow = true;
  }
  if (!coloursValid_ || surface->format->format != coloursFormat_) {
    buildColourTable(surface->format);
    areas = std::span<const RowBand>(&whole, 1);
  }
  if (wholeWindow) {
    areas = std::span<const RowBand>(&whole, 1);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  }
  const auto [scale, originX, originY] = placePicture(surface->w, surface->h);
  const int bytesPerPixel = surface->format->BytesPerPixel;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  std::array<SDL_Rect, maxRowBands> rects{};
  int rectCount = 0;
  for (const RowBand& area : areas) {
    const int firstX = originX + area.left * scale;
    const int endX = std::min(surface->w, originX + area.right * scale);
    if (endX <= firstX) continue;
    for (int y = area.top; y < area.bottom; ++y) {
      const int firstRow = originY + y * scale;
      if (firstRow >= surface->h) break;
      std::uint8_t* row = base + static_cast<std::ptrdiff_t>(firstRow) * surface->pitch;
      const std::uint8_t* source = shownFrame() + y * screenWidth;
      if (bytesPerPixel == 4) {
        auto* out = reinterpret_cast<std::uint32_t*>(row) + firstX;
        const int uncut = std::min(area.right - area.left, (endX - firstX) / scale);
        out = scaleRow(scale, source + area.left, uncut, colours_.data(), out);
        // A pixel that the surface's edge cuts.
        for (int x = area.left + uncut, dx = firstX + uncut * scale; x < area.right && dx < endX; ++x) {
          const std::uint32_t value = colours_[source[x]];
          for (int k = 0; k < scale && dx < endX; ++k, ++dx) *out++ = value;
        }
      } else {
        std::uint8_t* out = row + firstX * bytesPerPixel;
        for (int x = area.left, dx = firstX; x < area.right; ++x) {
          const std::uint32_t value = colours_[source[x]];
          for (int k = 0; k < scale && dx < endX; ++k, ++dx, out += bytesPerPixel)
            std::memcpy(out, &value, static_cast<std::size_t>(bytesPerPixel));
        }
      }
      const std::size_t bytes = static_cast<std::size_t>(endX - firstX) * bytesPerPixel;
      for (int r = 1; r < scale && firstRow + r < surface->h; ++r)
        std::memcpy(row + r * surface->pitch + firstX * bytesPerPixel, row + firstX * bytesPerPixel, bytes);
    }
    const int firstY = originY + area.top * scale;
    const int endY = std::min(surface->h, originY + area.bottom * scale);
    if (endY > firstY && rectCount < maxRowBands)
      rects[static_cast<std::size_t>(rectCount++)] = {firstX, firstY, endX - firstX, endY - firstY};
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

  if (wholeWindow) {
    SDL_UpdateWindowSurface(window_);
  } else if (rectCount > 0) {
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), rectCount);
  }
}

void SdlHost::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  repaintDue_ = true;
}

// --- Events --------------------------------------------------------------------------

void SdlHost::pumpEvents() { takeEvents(pumpDue()); }

// A poll pumps SDL's events only when the window's X connection holds input that
// the last pump did not take: the edit loop polls several times for every key, and
// each pump of SDL's costs reads of the connection that mostly find nothing. One
// look at the connection costs at most one system call, none while input waits in
// Xlib's queue. Requests Xlib holds back go at the next wait.
bool SdlHost::pumpDue() {
  if (connection_.display == nullptr) return true;
  if (x11EventsQueued(connection_)) return true;
  pollfd ready{connection_.fd, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

// Moves SDL's pending events into the keyboard service. SDL_PollEvent would pump
// once more for every event; one pump, then taking the queue as it stands, costs
// the X server round trips only once (this runs many times a second while a Shift
// key is held).
void SdlHost::takeEvents(bool pump) {
  stopIfSignalled();
  if (pump) SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
  keyEvents_.endOfBatch();
  if (repaintDue_) showPending();
  showPendingIfOverdue();
  if (repaintDue_ && window_ != nullptr && havePicture_) show({}, true);
  repaintDue_ = false;
  if (window_ != nullptr) KeyEvents::deliverLocks(static_cast<std::uint16_t>(SDL_GetModState()));
  stopIfSignalled();
}

void SdlHost::handle(const SDL_Event& event) {
  if (event.type == wakeEvent_) return;  // a stop signal: seen after the pump
  if (event.type == SDL_WINDOWEVENT) {
    switch (event.window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
        repaintDue_ = true;
        break;
      default:
        break;
    }
  }
  apply(keyEvents_.handle(event));
  if (window_ != nullptr) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (pointerEvents_.handle(event, width, height) && timings_ != nullptr) timings_->pointerPressTaken(nowMs());
  }
}

// What an event means for the host: Alt+Enter for the window, a key-down for a
// benchmark build's timings (the keyboard service has had the event).
void SdlHost::apply(const KeyEvents::Outcome& outcome) {
  if (outcome.toggleFullScreen && window_ != nullptr) toggleFullScreen();
  if (outcome.keyDown && timings_ != nullptr) timings_->keyTaken(nowMs());
}

// Blocks until the window has input, a stop signal comes or the timeout passes (no
// timer, no polling), then pumps SDL's events once; without a window there is
// nothing to wait for but a stop signal or the timeout.
//
// A wait without a timeout first outlasts the sound still playing, then closes the
// audio device, so that an idle editor has no audio thread running either; the
// audio thread itself never pushes events (a wake-up sent to a window while the
// main thread destroys it is an X error that ends the process).
void SdlHost::waitForEvents(int timeoutMs) {
  startStopWatcher();
  stopIfSignalled();
  if (timeoutMs != 0) showPending();
  if (window_ != nullptr) {
    if (timeoutMs < 0) {
      bool woken = false;
      for (int soundMs = sound_.closeIfIdle(); soundMs >= 0 && !woken; soundMs = sound_.closeIfIdle())
        woken = waitForWindow(soundMs);
      if (!woken) waitForWindow(-1);
    } else if (timeoutMs > 0) {
      waitForWindow(timeoutMs);
    }
  } else if (timeoutMs != 0) {
    pollfd wake{stopSignalWakeFd(), POLLIN, 0};
    poll(&wake, 1, timeoutMs);
  }
  takeEvents(true);
}

// On X11 the host waits on the window's connection itself: SDL's event wait pumps
// twice for every wake and sends the window a wake-up message for each event it
// takes during its own wait, a round trip through its second connection. Elsewhere
// SDL's wait. False when the timeout passed (-1: none).
bool SdlHost::waitForWindow(int timeoutMs) {
  if (connection_.display == nullptr) return SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
  // Events SDL queued outside a pump (a window event of its own calls) are there to take.
  if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return true;
  x11Send(connection_);
  if (x11EventsQueued(connection_)) return true;
  const int stopFd = stopSignalWakeFd();
  pollfd waits[2] = {{connection_.fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  return poll(waits, stopFd >= 0 ? 2 : 1, timeoutMs) != 0;
}

double SdlHost::nowMs() { return steadyMs(); }

// --- Terminal ------------------------------------------------------------------------

void SdlHost::clearTextScreen() { clearTerminal(); }
void SdlHost::writeText(std::string_view text) { writeTerminal(text); }
bool SdlHost::terminalInteractive() { return terminalIsInteractive(); }

void SdlHost::waitForTerminalKey() {
  startStopWatcher();
  waitForTerminalByte();
  stopIfSignalled();
}

// --- Sound ---------------------------------------------------------------------------

void SdlHost::queueTone(int frequency, double seconds) { sound_.queue(frequency, seconds); }

void SdlHost::waitForTones(int count) {
  startStopWatcher();
  showPending();
  sound_.waitUntilFewer(count);
  stopIfSignalled();
}

void SdlHost::stopSound() { sound_.stop(); }
