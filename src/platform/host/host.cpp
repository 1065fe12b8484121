// The host in force.
#include "platform/host/host.h"

#include <cassert>

namespace {
// Shares one caller-owned Host: platform::setHost must run before the first platform::host.
Host* current = nullptr;
}

void platform::setHost(Host& h) { current = &h; }

Host& platform::host() {
  assert(current != nullptr && "setHost must run before any platform service");
  return *current;
}
