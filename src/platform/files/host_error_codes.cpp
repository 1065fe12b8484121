// The PC's error codes for the host's refusals.
#include "platform/files/host_error_codes.h"
#include "platform/errors/error_codes.h"

#include <cerrno>

// Maps errno values to the PC's codes by a plain switch, an unlisted value becoming a device I/O
// error. The open and remove variants settle the cases whose meaning depends on the operation,
// then pass the rest here.
int hostErrorCode(int error) {
  switch (error) {
    case ENOENT: return errorCodes::fileNotFound;
    case ENOTDIR: return errorCodes::pathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return errorCodes::diskFull;
    case EACCES:
    case EPERM:
    case EROFS: return errorCodes::permissionDenied;
    case EIO: return errorCodes::deviceIoError;
    case EMFILE:
    case ENFILE: return errorCodes::tooManyFiles;
    case ENAMETOOLONG: return errorCodes::badFileName;
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return errorCodes::pathFileAccessError;
    default: return errorCodes::deviceIoError;
  }
}

int openErrorCode(int error, bool fileExists) {
  // EROFS is left out on purpose of this test: a read-only medium gives permissionDenied even when
  // the file exists.
  if ((error == EACCES || error == EPERM) && fileExists) return errorCodes::pathFileAccessError;
  return hostErrorCode(error);
}

int removeErrorCode(int error) {
  switch (error) {
    // An entry that vanished between removeOnHost's lstat and its unlink counts as deleted.
    case ENOENT: return 0;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EISDIR: return errorCodes::pathFileAccessError;
    default: return hostErrorCode(error);
  }
}
