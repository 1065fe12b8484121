// The one active error handler, the platform's error messages, and the hook that
// answers an error no handler takes.
#include "platform/errors/errors.h"

#include <array>

namespace {

// The module's state; its default value is the state at program start.
struct ErrorsState {
  ErrorHandler activeHandler = nullptr;
  bool handlerRunning = false;  // a code raised now is fatal
  bool reportingFatal = false;  // the fatal report is being written
  int lineOfFailure = 0;
};
ErrorsState state;

// Installed once with the host, like the host: not part of the state a run resets.
FatalErrorHook fatalErrorHook = nullptr;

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

int validCode(int code) { return (code < 1 || code > 255) ? 5 : code; }

}  // namespace

void setErrorHandler(ErrorHandler handler) { state.activeHandler = handler; }
ErrorHandler activeErrorHandler() { return state.activeHandler; }

void setFatalErrorHook(FatalErrorHook hook) { fatalErrorHook = hook; }

FatalReportInProgress::FatalReportInProgress() { state.reportingFatal = true; }
FatalReportInProgress::~FatalReportInProgress() { state.reportingFatal = false; }

void setCurrentLine(int line) { state.lineOfFailure = line; }
int currentLine() { return state.lineOfFailure; }

void resetErrors() { state = {}; }

ErrorAnswer raiseError(int code) {
  code = validCode(code);
  if (state.reportingFatal) throw ProgramEnd{255};  // an error while the report is written
  if (state.activeHandler == nullptr || state.handlerRunning) {
    if (fatalErrorHook != nullptr) fatalErrorHook(code, currentLine());
    throw ProgramEnd{255};
  }
  FlagGuard running(state.handlerRunning);
  return state.activeHandler(code);
}

std::string_view errorMessage(int code) {
  for (const ErrorText& entry : errorTexts) {
    if (entry.code == code) return entry.message;
  }
  return unprintableError;
}
