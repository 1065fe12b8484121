// The safe save through a temporary file, the sweep of dead saves' temporaries, and
// the undoing of an unfinished save.
#include "platform/files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/files/host_error_codes.h"
#include "platform/files/host_file_calls.h"

namespace {

// The module's state; its default value is the state at program start.
struct SafeSaveState {
  unsigned temporaryCounter = 0;
};
SafeSaveState safeSave;

// The largest file written in place: its earlier content is held in memory.
constexpr off_t maxInPlaceBytes = off_t{1} << 20;

// The process whose save a temporary file name ".varnoke=<pid>=<n>" belongs to; 0
// for any other name.
pid_t temporaryOwner(std::string_view name) {
  if (!name.starts_with(temporaryPrefix)) return 0;
  name.remove_prefix(temporaryPrefix.size());
  const std::size_t equals = name.find('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == name.size()) return 0;
  for (char c : name) {
    if (c != '=' && (c < '0' || c > '9')) return 0;
  }
  if (name.find('=', equals + 1) != std::string_view::npos) return 0;
  long long pid = 0;
  for (char c : name.substr(0, equals)) {
    pid = pid * 10 + (c - '0');
    if (pid > 1'000'000'000) return 0;
  }
  return static_cast<pid_t>(pid);
}

// A name in the target's directory that no 8.3 name can match ('=' is not allowed
// in one), so the program never sees the temporary.
int createTemporary(const std::string& directory, std::string& temporaryPath, int& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = directory + "/" + std::string(temporaryPrefix) + std::to_string(::getpid()) + "=" +
                    std::to_string(safeSave.temporaryCounter++);
    fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return hostErrorCode(errno);
  }
  return 57;
}

// Removes the temporaries in `directory` that saves of ended processes left
// (killed, or their display gone). One of a process still running is another
// instance's save and stays.
void removeStaleTemporariesIn(const std::string& directory) {
  DIR* handle = ::opendir(directory.c_str());
  if (handle == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(handle)) {
    const pid_t owner = temporaryOwner(entry->d_name);
    if (owner <= 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  ::closedir(handle);
  for (const std::string& name : stale) ::unlink((directory + "/" + name).c_str());
}

void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts back what a file written in place held before the save began.
void restoreEarlierContent(OpenFile& file) {
  std::size_t done = 0;
  while (done < file.earlierContent.size()) {
    const ssize_t put = ::pwrite(file.fd, file.earlierContent.data() + done,
                                 file.earlierContent.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  if (::ftruncate(file.fd, static_cast<off_t>(done)) == 0) ::fsync(file.fd);
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

int openForOutput(const ResolvedName& name, int& fd, SaveTarget& target) {
  target.path = name.path();
  std::string directory = name.directory;
  struct stat info {};
  const bool targetThere = name.exists;
  if (targetThere) {
    if (::lstat(target.path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      char* resolved = ::realpath(target.path.c_str(), nullptr);
      if (resolved == nullptr) return 75;  // a link to nothing, or a loop of links
      target.path = resolved;
      std::free(resolved);
      directory = directoryOf(target.path);
    }
    if (::stat(target.path.c_str(), &info) != 0) return hostErrorCode(errno);
    if (!S_ISREG(info.st_mode) || readOnly(target.path, info)) return 75;
  }
  // A save killed in this directory left its temporary here, wherever the program
  // was started.
  removeStaleTemporariesIn(directory);
  const int code = createTemporary(directory, target.temporaryPath, fd);
  if (code == 0) {
    // The replaced file keeps its permissions.
    if (targetThere) ::fchmod(fd, info.st_mode & 07777);
    return 0;
  }
  target.temporaryPath.clear();
  if (code != 70 || !targetThere || info.st_size > maxInPlaceBytes) return code;
  // The directory refuses new files but the file itself may be writable.
  if (openRegular(target.path, O_RDWR, fd) != 0) return code;
  if (const int readCode = readWhole(fd, info.st_size, target.earlierContent)) {
    ::close(fd);
    fd = -1;
    return readCode;
  }
  target.inPlace = true;
  return 0;
}

int finishSave(OpenFile& file) {
  {
    // The temporary's name goes from the record as the temporary goes.
    const SignalsHeldBack held;
    if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) return openErrorCode(errno, true);
    file.temporaryPath.clear();
  }
  syncDirectory(directoryOf(file.path));
  return 0;
}

void undoUnfinishedSave(OpenFile& file) {
  if (file.inPlace && file.fd >= 0) restoreEarlierContent(file);
  if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
}

void dropUnfinishedSaves() {
  for (OpenFile& file : openFiles()) {
    if (file.used && file.mode == FileMode::output) undoUnfinishedSave(file);
  }
}

void removeStaleTemporaries() { removeStaleTemporariesIn(fileRoot()); }

void resetSafeSave() { safeSave = {}; }

SignalsHeldBack::SignalsHeldBack() {
  sigset_t every;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &before_);
}

SignalsHeldBack::~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
