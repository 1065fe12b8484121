// The open, read, write and remove primitives over POSIX calls.
#include "platform/files/host_file_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/errors/error_codes.h"
#include "platform/files/file_store.h"
#include "platform/files/host_error_codes.h"

namespace {

// The module's state: the tests' fault hook, none at program start.
FileFaultHook faultHook;

}  // namespace

int askFaultHook(FileOperation operation, const std::string& path) {
  return faultHook ? faultHook(operation, path) : 0;
}

void clearFileFaultHook() { faultHook = {}; }

void setFileFaultHook(FileFaultHook hook) { faultHook = std::move(hook); }

bool readOnly(const std::string& path, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

int openRegular(const std::string& path, int flags, int& fd) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return hostErrorCode(errno);
    return ::lstat(path.c_str(), &info) == 0 ? errorCodes::pathFileAccessError : errorCodes::fileNotFound;
  }
  if (!S_ISREG(info.st_mode)) return errorCodes::pathFileAccessError;
  if ((flags & O_ACCMODE) != O_RDONLY && readOnly(path, info)) return errorCodes::pathFileAccessError;
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? errorCodes::pathFileAccessError : openErrorCode(errno, true);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return errorCodes::pathFileAccessError;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

int openRegularFileForReading(const std::string& path, int& fd) { return openRegular(path, O_RDONLY, fd); }

int openForInput(const ResolvedName& name, int& fd) {
  if (!name.listed) return errorCodes::fileNotFound;
  return openRegular(name.path(), O_RDONLY, fd);
}

int openInPlace(const ResolvedName& name, int flags, int& fd) {
  const std::string path = name.path();
  if (!name.exists) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return openErrorCode(errno, false);
  }
  return openRegular(path, flags, fd);
}

int readWhole(int fd, off_t size, std::string& content) {
  content.resize(static_cast<std::size_t>(size));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::pread(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return hostErrorCode(errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  content.resize(done);
  return 0;
}

int fetchByte(OpenFile& file, off_t at, int& byte) {
  if (const int code = askFaultHook(FileOperation::read, file.path)) return code;
  if (at < file.blockStart || at >= file.blockStart + static_cast<off_t>(file.blockLength)) {
    ssize_t got;
    do {
      got = ::pread(file.fd, file.block.data(), file.block.size(), at);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return hostErrorCode(errno);
    file.blockStart = at;
    file.blockLength = static_cast<std::size_t>(got);
    if (got == 0) {
      byte = -1;
      return 0;
    }
  }
  byte = file.block[static_cast<std::size_t>(at - file.blockStart)];
  return 0;
}

namespace {

// Puts `size` bytes at `at`, in as few host writes as the host takes them; `landed`
// tells how many did when a write fails.
int putBytes(int fd, off_t at, const char* data, std::size_t size, std::size_t& landed) {
  landed = 0;
  while (landed < size) {
    const ssize_t put = ::pwrite(fd, data + landed, size - landed, at + static_cast<off_t>(landed));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return hostErrorCode(errno);
    if (put == 0) return errorCodes::diskFull;
    landed += static_cast<std::size_t>(put);
  }
  return 0;
}

// After a failed write the file is cut back to `position`; a tail that stays (the
// cut failed too) is cut when the file is closed. The write's own error is the one
// reported either way.
void cutBack(OpenFile& file) {
  if (askFaultHook(FileOperation::truncate, file.path) == 0 && ::ftruncate(file.fd, file.position) == 0) return;
  file.tailToCut = true;
}

// A write larger than the gathering holds goes to the host at once, whole or not
// at all.
int writeThrough(OpenFile& file, std::string_view bytes) {
  std::size_t landed = 0;
  if (const int code = putBytes(file.fd, file.position, bytes.data(), bytes.size(), landed)) {
    cutBack(file);
    return code;
  }
  file.position += static_cast<off_t>(bytes.size());
  return 0;
}

}  // namespace

int writeBytes(OpenFile& file, std::string_view bytes) {
  if (const int code = askFaultHook(FileOperation::write, file.path)) return code;
  if (file.gathered.size() + bytes.size() > gatheredBytesLimit) {
    if (const int code = handOverGathered(file)) return code;
    if (bytes.size() > gatheredBytesLimit) return writeThrough(file, bytes);
  }
  file.gathered.append(bytes);
  file.gatheredEnds.push_back(file.gathered.size());
  return 0;
}

int handOverGathered(OpenFile& file) {
  if (file.gathered.empty()) return 0;
  std::size_t landed = 0;
  const int code = putBytes(file.fd, file.position, file.gathered.data(), file.gathered.size(), landed);
  // The writes that landed whole are in the file; the rest stay gathered.
  std::size_t whole = 0, kept = 0;
  while (whole < file.gatheredEnds.size() && file.gatheredEnds[whole] <= landed) kept = file.gatheredEnds[whole++];
  file.position += static_cast<off_t>(kept);
  file.gathered.erase(0, kept);
  file.gatheredEnds.erase(file.gatheredEnds.begin(), file.gatheredEnds.begin() + static_cast<long>(whole));
  for (std::size_t& end : file.gatheredEnds) end -= kept;
  if (code != 0) cutBack(file);
  return code;
}

int cutTail(OpenFile& file) {
  if (!file.tailToCut) return 0;
  if (::ftruncate(file.fd, file.position) != 0) return hostErrorCode(errno);
  file.tailToCut = false;
  return 0;
}

int removeOnHost(const std::string& path) {
  if (const int code = askFaultHook(FileOperation::remove, path)) return code;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : hostErrorCode(errno);
  // DOS refuses to delete a directory or a read-only file. A link is removed
  // itself, whatever its target.
  if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && readOnly(path, info))) return errorCodes::pathFileAccessError;
  if (const int code = removeFromStore(path)) return code;
  if (::unlink(path.c_str()) != 0) return removeErrorCode(errno);
  return 0;
}
