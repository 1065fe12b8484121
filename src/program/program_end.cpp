// The ways the program ends: the fatal error report, the end after an error, the
// normal end.
#include "program/program_end.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "platform/keyboard/keyboard.h"

namespace {

constexpr std::string_view moduleName = "VARNOKE";
constexpr std::string_view hitAnyKey = "Hit any key to return to system";

// The module name padded with blanks to the 8 characters the report gives it.
std::string paddedModuleName() {
  std::string name(moduleName);
  name.resize(8, ' ');
  return name;
}

// The place of the failure: the line as the segment and the code as the offset,
// so one failure always names the same place.
std::string failurePlace(int code, int line) {
  char place[16];
  std::snprintf(place, sizeof place, "%04X:%04X", static_cast<unsigned>(line) & 0xFFFFu,
                static_cast<unsigned>(code) & 0xFFFFu);
  return place;
}

std::string fatalReport(int code, int line) {
  std::string report(errorMessage(code));
  report += " in ";
  report += "line " + std::to_string(line);
  report += " of ";
  report += "module " + paddedModuleName();
  report += " at address " + failurePlace(code, line);
  return report;
}

// One key, from the window while the graphics screen is shown, else from the terminal.
void waitForOneKey() {
  if (screenMode() == ScreenMode::graphics) {
    // Keys still in the window's events were typed ahead too.
    platform::host().pumpEvents();
    clearKeyBuffer();
    while (readKey().empty()) {
      // readKey waits on the host's events when nothing new can have come.
    }
  } else {
    platform::host().waitForTerminalKey();
  }
}

}  // namespace

void fatalError(int code, int line) {
  {
    const FatalReportInProgress reporting;
    printText("", true);
    printText(fatalReport(code, line), true);
  }
  endAfterError(255);
}

void endAfterError(int status) {
  closeAllFiles();
  if (platform::host().terminalInteractive()) {
    printText("", true);
    printText(hitAnyKey, false);
    waitForOneKey();
    printText("", true);
  }
  if (screenMode() == ScreenMode::graphics) platform::host().closeGraphicsScreen();
  throw ProgramEnd{status};
}

void endProgram() {
  closeAllFiles();
  if (screenMode() == ScreenMode::graphics) platform::host().closeGraphicsScreen();
  throw ProgramEnd{0};
}

void installFatalErrorReport() { setFatalErrorHook(&fatalError); }
