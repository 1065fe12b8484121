// The host in force.
#include "platform/host.h"

#include <cassert>

namespace {
// Keeps a non-owning pointer to the Host that setHost installs and host returns.
Host* current = nullptr;
}

void setHost(Host& h) { current = &h; }

Host& host() {
  assert(current != nullptr && "setHost must run before any platform service");
  return *current;
}
