// The PC's error codes for the host's refusals (errno values), in one place for
// every file service.
#pragma once

// The code of a refused host call.
int hostErrorCode(int error);
// The code of a refused open: refused for the file's own attributes (a read-only
// file) it is a file access error; refused by the directory or the medium it is a
// denied permission.
int openErrorCode(int error, bool fileExists);
// The code of a refused unlink: what DOS reports for a file it will not delete.
int removeErrorCode(int error);
