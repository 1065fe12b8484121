// The X11 connection under SDL's window: the errors that SDL's wake-ups can cause,
// and the connection itself for the host's own event wait.
#pragma once

#include <SDL.h>

// Installs an X error handler (before SDL opens its X connections) that lets one
// harmless error pass and hands every other to the handler that was there before.
void tolerateStaleWakeUps();

// The window's connection to the X server, when SDL shows the window through X11.
struct X11Connection {
  void* display = nullptr;  // Xlib's Display; null when the window is not on X11
  int fd = -1;
};
X11Connection x11ConnectionOf(SDL_Window* window);
// Whether events already read from the connection wait in Xlib's queue (no system
// call).
bool x11EventsQueued(const X11Connection& connection);
// Sends the requests Xlib holds back (before a wait), which also reads what the
// connection has for it.
void x11Send(const X11Connection& connection);
