// The ways the program ends: normally, after an error, and with the fatal error
// report; above every service, since ending closes the files and may wait for a key.
#pragma once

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

// Makes fatalError the errors service's answer to an error that no handler takes.
// Installed once, with the host, before anything runs.
void installFatalErrorReport();
