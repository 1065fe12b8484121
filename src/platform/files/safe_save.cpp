// The safe save through a temporary file, the sweep of dead saves' temporaries, and
// the undoing of an unfinished save.
#include "platform/files/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/errors/error_codes.h"
#include "platform/files/host_error_codes.h"
#include "platform/files/host_file_calls.h"

namespace {

// The module's state; its default value is the state at program start.
struct SafeSaveState {
  unsigned temporaryCounter = 0;
  // The directories swept of dead saves' temporaries in this run.
  std::vector<std::string> sweptFolders;
  // Saves closed complete while saves are held, waiting to be put in place
  // together; changed only with signals held back, for the handler to read.
  bool holding = false;
  std::vector<HeldSave> held;
};
SafeSaveState safeSave;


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
  return errorCodes::deviceIoError;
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

// Sweeps the directory once in a run (and again after a save failed).
void sweepOnce(const std::string& directory) {
  for (const std::string& swept : safeSave.sweptFolders) {
    if (swept == directory) return;
  }
  removeStaleTemporariesIn(directory);
  safeSave.sweptFolders.push_back(directory);
}

// Every written file of the file system that holds the directory to the medium:
// 0 or the code.
int syncFileSystemOf(const std::string& directory) {
  if (const int code = askFaultHook(FileOperation::sync, directory)) return code;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return hostErrorCode(errno);
  const int code = ::syncfs(fd) == 0 ? 0 : hostErrorCode(errno);
  ::close(fd);
  return code;
}

// The held saves from `first` on dropped, their temporaries removed; no save held.
void releaseHeldSaves(std::size_t first) {
  const SignalsHeldBack held;
  for (std::size_t i = first; i < safeSave.held.size(); ++i) ::unlink(safeSave.held[i].temporaryPath.c_str());
  safeSave.held.clear();
  safeSave.holding = false;
}

void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
    if (::lstat(target.path.c_str(), &info) != 0) return hostErrorCode(errno);
    if (S_ISLNK(info.st_mode)) {
      char* resolved = ::realpath(target.path.c_str(), nullptr);
      if (resolved == nullptr) return errorCodes::pathFileAccessError;  // a link to nothing, or a loop of links
      target.path = resolved;
      std::free(resolved);
      directory = directoryOf(target.path);
      if (::stat(target.path.c_str(), &info) != 0) return hostErrorCode(errno);
    }
    if (!S_ISREG(info.st_mode) || readOnly(target.path, info)) return errorCodes::pathFileAccessError;
  }
  // A save killed in this directory left its temporary here, wherever the program
  // was started.
  sweepOnce(directory);
  // A directory that refuses the temporary refuses the save with the host's own
  // error (70 when new files may not be made there), even when the file itself is
  // writable: writing it in place could leave it torn by a process killed or a
  // power cut during the save.
  if (const int code = createTemporary(directory, target.temporaryPath, fd)) {
    target.temporaryPath.clear();
    return code;
  }
  // The replaced file keeps its permissions.
  if (targetThere) ::fchmod(fd, info.st_mode & 07777);
  return 0;
}

int finishSave(OpenFile& file) {
  const SignalsHeldBack held;
  if (safeSave.holding) {
    safeSave.held.push_back({file.temporaryPath, file.path});
    file.temporaryPath.clear();
    return 0;
  }
  // The temporary's name goes from the record as the temporary goes.
  if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) return openErrorCode(errno, true);
  file.temporaryPath.clear();
  syncDirectory(directoryOf(file.path));
  return 0;
}

bool savesHeld() { return safeSave.holding; }

void undoUnfinishedSave(OpenFile& file) {
  if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
}

void forgetSweptFolders() { safeSave.sweptFolders.clear(); }

void dropUnfinishedSaves() {
  for (OpenFile& file : openFiles()) {
    if (file.used && file.mode == FileMode::output) undoUnfinishedSave(file);
  }
  // A held save not yet renamed goes too; one renamed already has no temporary
  // left, and its unlink finds nothing.
  for (const HeldSave& save : safeSave.held) ::unlink(save.temporaryPath.c_str());
}

void holdFinishedSaves() { safeSave.holding = true; }

int putHeldSavesInPlace(std::string& failedPath) {
  std::vector<std::string> folders;
  for (const HeldSave& save : safeSave.held) {
    const std::string folder = directoryOf(save.path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  int code = 0;
  // Every temporary to the medium before any takes its file's name: one sync of
  // the file system each folder is on.
  for (const std::string& folder : folders) {
    code = syncFileSystemOf(folder);
    if (code != 0) {
      failedPath = folder;
      break;
    }
  }
  std::size_t renamed = 0;
  while (code == 0 && renamed < safeSave.held.size()) {
    const HeldSave& save = safeSave.held[renamed];
    code = askFaultHook(FileOperation::rename, save.path);
    if (code == 0 && ::rename(save.temporaryPath.c_str(), save.path.c_str()) != 0) code = openErrorCode(errno, true);
    if (code != 0) {
      failedPath = save.path;
      break;
    }
    ++renamed;
  }
  for (const std::string& folder : folders) syncDirectory(folder);
  releaseHeldSaves(renamed);
  return code;
}

void dropHeldSaves() { releaseHeldSaves(0); }

void removeStaleTemporaries() {
  removeStaleTemporariesIn(fileRoot());
  safeSave.sweptFolders.assign(1, fileRoot());
}

void resetSafeSave() {
  dropHeldSaves();
  safeSave = {};
}

SignalsHeldBack::SignalsHeldBack() {
  sigset_t every;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &before_);
}

SignalsHeldBack::~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
