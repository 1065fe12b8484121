// Numeric error codes, the one active error handler, and the ways the program ends.
//
// Services never return error values. A failing step calls raiseError(code); the
// active handler decides. Its answer comes back to the failing service only as
// "retry" (run the failed step again with the same values) or "resume" (give the
// step up and go on after it; the start-up handler alone answers this). Going back
// to edit mode and ending the program unwind as the exceptions below.
#pragma once

#include <cstdint>
#include <string_view>

enum class ErrorAnswer { retry, resume };

using ErrorHandler = ErrorAnswer (*)(int code);

// Installs the active handler (nullptr: none). Exactly one is active at a time.
void setErrorHandler(ErrorHandler handler);
ErrorHandler activeErrorHandler();

// Raises `code` (0 or above 255 raises 5 instead). Inside a running handler, or
// with no handler installed, the error is fatal: fatalError(code, currentLine()).
ErrorAnswer raiseError(int code);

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

// Closes all files and ends the program with exit status 0.
[[noreturn]] void endProgram();

// Writes the fatal error report for `code` at `line` on the current screen, waits
// for a key when neither keyboard nor screen is redirected, closes all files and
// ends the program with exit status 255.
[[noreturn]] void fatalError(int code, int line);

// Ends the program "as after an error" with `status`: closes the files, and when
// neither keyboard nor screen is redirected writes "Hit any key to return to
// system", waits for one key, then puts the display back to the text screen.
[[noreturn]] void endAfterError(int status);
