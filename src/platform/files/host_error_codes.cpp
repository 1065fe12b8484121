// The PC's error codes for the host's refusals.
#include "platform/files/host_error_codes.h"

#include <cerrno>

int hostErrorCode(int error) {
  switch (error) {
    case ENOENT: return 53;
    case ENOTDIR: return 76;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 61;
    case EACCES:
    case EPERM:
    case EROFS: return 70;
    case EIO: return 57;
    case EMFILE:
    case ENFILE: return 67;
    case ENAMETOOLONG: return 64;
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return 75;
    default: return 57;
  }
}

int openErrorCode(int error, bool fileExists) {
  if ((error == EACCES || error == EPERM) && fileExists) return 75;
  return hostErrorCode(error);
}

int removeErrorCode(int error) {
  switch (error) {
    case ENOENT: return 0;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY:
    case EISDIR: return 75;
    default: return hostErrorCode(error);
  }
}
