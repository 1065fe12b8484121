// The X11 connection under SDL's window.
//
// SDL ends a wait for events by sending a message to the window over a second X
// connection. When the program destroys the window just after such a wake-up
// (quitting from the error panel is one key), the server may take the destroy
// first and reject the message as BadWindow. Xlib's default handler would end the
// process with status 1; the message was only a wake-up, so the error is dropped.
#include "hosts/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler previousHandler = nullptr;
bool installed = false;

int handleXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void tolerateStaleWakeUps() {
  if (installed) return;
  installed = true;
  previousHandler = XSetErrorHandler(&handleXError);
}

X11Connection x11ConnectionOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
      info.info.x11.display == nullptr) {
    return {};
  }
  return {info.info.x11.display, ConnectionNumber(info.info.x11.display)};
}

bool x11EventsQueued(const X11Connection& connection) {
  return XEventsQueued(static_cast<Display*>(connection.display), QueuedAlready) > 0;
}

void x11Send(const X11Connection& connection) { XFlush(static_cast<Display*>(connection.display)); }
