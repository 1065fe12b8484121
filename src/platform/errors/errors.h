// Numeric error codes, the one active error handler, and the hook that reports an
// error no handler takes.
//
// Services never return error values. A failing step calls raiseError(code); the
// active handler decides. Its answer comes back to the failing service only as
// "retry" (run the failed step again with the same values) or "resume" (give the
// step up and go on after it; the start-up handler alone answers this). Going back
// to edit mode and ending the program unwind as the exceptions below.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/errors/error_codes.h"

enum class ErrorAnswer { retry, resume };

using ErrorHandler = ErrorAnswer (*)(int code);

// Installs the active handler (nullptr: none). Exactly one is active at a time.
void setErrorHandler(ErrorHandler handler);
ErrorHandler activeErrorHandler();

// Raises `code` (0 or above 255 raises 5 instead). Inside a running handler, or
// with no handler installed, the error is fatal: the fatal error hook gets the code
// and currentLine().
ErrorAnswer raiseError(int code);

// The answer to a fatal error: writes the report and ends the program (it never
// returns; if it does, or none is installed, the program ends with status 255).
// Installed once, like the host, by the program-end service.
using FatalErrorHook = void (*)(int code, int line);
void setFatalErrorHook(FatalErrorHook hook);

// Marks the fatal report as being written for its lifetime: an error raised
// meanwhile ends the program at once with status 255, whatever handler is active.
class FatalReportInProgress {
 public:
  FatalReportInProgress();
  ~FatalReportInProgress();
  FatalReportInProgress(const FatalReportInProgress&) = delete;
  FatalReportInProgress& operator=(const FatalReportInProgress&) = delete;
};

// Runs one step of an operation until it succeeds: `step` returns 0 on success or
// an error code. On failure the code is raised; "retry" runs the step again,
// "resume" gives it up. Returns true when the step succeeded.
template <class Step>
bool runStep(Step&& step) {
  for (;;) {
    const int code = step();
    if (code == 0) return true;
    if (raiseError(code) == ErrorAnswer::resume) return false;
  }
}

// The line number that a fatal report names: the start-up stage in force.
void setCurrentLine(int line);
int currentLine();

// No handler, no handler running, line 0: the state at program start (the fatal
// error hook stays installed).
void resetErrors();

// Thrown by the edit-time error handler to abandon the activity in progress; caught
// only by the edit-loop driver, which continues at the edit-screen set-up.
struct BackToEditMode {};

// Thrown to end the program; caught only by the program entry, which returns the
// status to the host. Every way out has closed the files before this is thrown.
struct ProgramEnd {
  int status;
};

// The platform's message for an error code ("Unprintable error" for one without).
std::string_view errorMessage(int code);
