// The one active error handler, the platform's error messages, and the ways the program ends.
#include "platform/errors.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/keyboard.h"

namespace {

ErrorHandler activeHandler = nullptr;
bool handlerRunning = false;   // a code raised now is fatal
bool reportingFatal = false;   // the fatal report is being written
int lineOfFailure = 0;

// Sets a flag for the lifetime of the guard; the flag is cleared also when the
// guarded code leaves by an exception (back to edit mode, the end of the program).
class FlagGuard {
 public:
  explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagGuard() { flag_ = false; }
  FlagGuard(const FlagGuard&) = delete;
  FlagGuard& operator=(const FlagGuard&) = delete;

 private:
  bool& flag_;
};

struct ErrorText {
  int code;
  std::string_view message;
};

// The platform's messages, used by the fatal error report.
constexpr std::array<ErrorText, 21> errorTexts{{
    {2, "Syntax error"},
    {4, "Out of DATA"},
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {14, "Out of string space"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};
constexpr std::string_view unprintableError = "Unprintable error";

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
    host().pumpEvents();
    clearKeyBuffer();
    while (readKey().empty()) {
      // readKey waits on the host's events when nothing new can have come.
    }
  } else {
    host().waitForTerminalKey();
  }
}

int validCode(int code) { return (code < 1 || code > 255) ? 5 : code; }

}  // namespace

void setErrorHandler(ErrorHandler handler) { activeHandler = handler; }
ErrorHandler activeErrorHandler() { return activeHandler; }

void setCurrentLine(int line) { lineOfFailure = line; }
int currentLine() { return lineOfFailure; }

ErrorAnswer raiseError(int code) {
  code = validCode(code);
  if (reportingFatal) throw ProgramEnd{255};  // an error while the report is written
  if (activeHandler == nullptr || handlerRunning) fatalError(code, currentLine());
  FlagGuard running(handlerRunning);
  return activeHandler(code);
}

std::string_view errorMessage(int code) {
  for (const ErrorText& entry : errorTexts) {
    if (entry.code == code) return entry.message;
  }
  return unprintableError;
}

void fatalError(int code, int line) {
  {
    FlagGuard reporting(reportingFatal);
    printText("", true);
    printText(fatalReport(code, line), true);
  }
  endAfterError(255);
}

void endAfterError(int status) {
  closeAllFiles();
  if (host().terminalInteractive()) {
    printText("", true);
    printText(hitAnyKey, false);
    waitForOneKey();
    printText("", true);
  }
  if (screenMode() == ScreenMode::graphics) host().closeGraphicsScreen();
  throw ProgramEnd{status};
}

void endProgram() {
  closeAllFiles();
  if (screenMode() == ScreenMode::graphics) host().closeGraphicsScreen();
  throw ProgramEnd{0};
}
