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
    {errorCodes::syntaxError, "Syntax error"},
    {errorCodes::outOfData, "Out of DATA"},
    {errorCodes::illegalFunctionCall, "Illegal function call"},
    {errorCodes::overflow, "Overflow"},
    {errorCodes::outOfMemory, "Out of memory"},
    {errorCodes::outOfStringSpace, "Out of string space"},
    {errorCodes::badFileNameOrNumber, "Bad file name or number"},
    {errorCodes::fileNotFound, "File not found"},
    {errorCodes::badFileMode, "Bad file mode"},
    {errorCodes::fileAlreadyOpen, "File already open"},
    {errorCodes::deviceIoError, "Device I/O error"},
    {errorCodes::diskFull, "Disk full"},
    {errorCodes::inputPastEndOfFile, "Input past end of file"},
    {errorCodes::badFileName, "Bad file name"},
    {errorCodes::tooManyFiles, "Too many files"},
    {errorCodes::deviceUnavailable, "Device unavailable"},
    {errorCodes::permissionDenied, "Permission denied"},
    {errorCodes::diskNotReady, "Disk not ready"},
    {errorCodes::diskMediaError, "Disk-media error"},
    {errorCodes::pathFileAccessError, "Path/File access error"},
    {errorCodes::pathNotFound, "Path not found"},
}};
constexpr std::string_view unprintableError = "Unprintable error";

int validCode(int code) { return (code < 1 || code > 255) ? errorCodes::illegalFunctionCall : code; }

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
