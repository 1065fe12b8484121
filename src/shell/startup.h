// The program's entry, its start-up stages with their error handler, and the exit
// screen.
#pragma once

#include "platform/errors.h"

extern int startStage;

// Runs the whole program on the host in force; returns the exit status.
int runProgram();
void showExitScreen();
ErrorAnswer startUpErrorHandler(int code);

// Every module's state back to program start (tests).
void resetProgramState();
