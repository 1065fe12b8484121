// The varnoke program: the editor on the SDL2 host.
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"
#include "shell/startup.h"

int main() {
  SdlHost sdlHost;  // first: it blocks the stop signals before any thread starts
  platform::setHost(sdlHost);
  const int status = runProgram();
  sdlHost.shutDown();
  return status;
}
