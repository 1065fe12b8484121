// The headless benchmarks' start: the edit screen standing on the headless host, as
// the program's start leaves it.
#pragma once

#include "hosts/headless/headless_host.h"
#include "platform/display/display.h"
#include "platform/host/host.h"
#include "program/program_end.h"
#include "shell/startup.h"
#include "sprite/edit_screen.h"

inline void showEditScreenOnHeadlessHost(HeadlessHost& headless) {
  platform::setHost(headless);
  installFatalErrorReport();
  resetProgramState();
  setGraphicsMode();
  setUpEditScreen();
}
