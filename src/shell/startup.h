// The program's entry and its start-up stages with their error handler.
#pragma once

#include "platform/errors/errors.h"

// The module's state; its default value is the state at program start.
struct StartUpState {
  int stage = 0;  // the start-up stage in force
};
extern StartUpState startUp;

// Runs the whole program on the host in force; returns the exit status.
int runProgram();
ErrorAnswer startUpErrorHandler(int code);

// What the start-up handler does with an error, by the stage in force and the code.
enum class StartUpAnswer {
  requiresVga,      // no 256-colour display: the message, then end with status 0
  skipFailedDelete, // the empty palette file stays: message, a key, go on at stage 4
  fatal,            // exit screen, a blank line, the fatal error report
};
StartUpAnswer startUpAnswerFor(int stage, int code);

// Every module's state back to program start (tests).
void resetProgramState();
