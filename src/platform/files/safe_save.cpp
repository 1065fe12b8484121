// The safe save through a temporary file, the sweep of dead saves' temporaries, and
// the undoing of an unfinished save.
#include "platform/files/safe_save.h"

#include <dirent.h>
#include <pthread.h>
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

// A directory saves are made in: kept open (nullptr when it cannot be read), and
// whether it was swept since the last failed save.
struct SaveFolder {
  std::string path;
  DIR* handle = nullptr;
  bool swept = false;
};

// The module's state; its default value is the state at program start.
struct SafeSaveState {
  unsigned temporaryCounter = 0;
  // The directories saved into in this run, each kept open from its sweep of dead
  // saves' temporaries on, for the syncs of the saves made in it.
  std::vector<SaveFolder> folders;
  pid_t ownProcess = 0;  // this process, once asked (0 again in a forked child)
  // Saves closed complete while saves are held, waiting to be put in place
  // together; changed only with signals held back, for the handler to read.
  bool holding = false;
  std::vector<HeldSave> held;

  // The folders kept open go with the process's end.
  SafeSaveState() = default;
  SafeSaveState(const SafeSaveState&) = default;
  SafeSaveState& operator=(const SafeSaveState&) = default;
  ~SafeSaveState() { closeFolders(); }
  void closeFolders() {
    for (SaveFolder& folder : folders) {
      if (folder.handle != nullptr) ::closedir(folder.handle);
      folder.handle = nullptr;
    }
  }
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

// This process's id, asked of the host once (and again in a forked child).
pid_t ownProcess() {
  static const bool forgottenInChildren = [] {
    ::pthread_atfork(nullptr, nullptr, [] { safeSave.ownProcess = 0; });
    return true;
  }();
  (void)forgottenInChildren;
  if (safeSave.ownProcess == 0) safeSave.ownProcess = ::getpid();
  return safeSave.ownProcess;
}

// A name in the target's directory that no 8.3 name can match ('=' is not allowed
// in one), so the program never sees the temporary.
int createTemporary(const std::string& directory, std::string& temporaryPath, int& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryPath = directory + "/" + std::string(temporaryPrefix) + std::to_string(ownProcess()) + "=" +
                    std::to_string(safeSave.temporaryCounter++);
    fd = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return hostErrorCode(errno);
  }
  return errorCodes::deviceIoError;
}

// Removes the temporaries in the folder that saves of ended processes left (killed,
// or their display gone). One of a process still running is another instance's
// save and stays.
void removeStaleTemporariesIn(SaveFolder& folder) {
  if (folder.handle != nullptr) {
    ::rewinddir(folder.handle);  // swept before: read it again from its start
  } else {
    folder.handle = ::opendir(folder.path.c_str());
    folder.swept = true;  // one that cannot be read is not tried at every save
    if (folder.handle == nullptr) return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(folder.handle)) {
    const pid_t owner = temporaryOwner(entry->d_name);
    if (owner <= 0 || owner == ownProcess()) continue;
    if (::kill(owner, 0) != 0 && errno == ESRCH) stale.emplace_back(entry->d_name);
  }
  for (const std::string& name : stale) ::unlinkat(::dirfd(folder.handle), name.c_str(), 0);
  folder.swept = true;
}

SaveFolder& saveFolder(const std::string& directory) {
  for (SaveFolder& folder : safeSave.folders) {
    if (folder.path == directory) return folder;
  }
  safeSave.folders.push_back({directory});
  return safeSave.folders.back();
}

// Sweeps the directory once in a run (and again after a save failed).
void sweepOnce(const std::string& directory) {
  SaveFolder& folder = saveFolder(directory);
  if (!folder.swept) removeStaleTemporariesIn(folder);
}

// A descriptor of the directory for a sync: the kept one, or one opened for it
// (`opened`, for the caller to close).
int folderDescriptor(const std::string& directory, int& opened) {
  opened = -1;
  for (const SaveFolder& folder : safeSave.folders) {
    if (folder.path == directory && folder.handle != nullptr) return ::dirfd(folder.handle);
  }
  opened = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return opened;
}

// Every written file of the file system that holds the directory to the medium:
// 0 or the code. A directory that may not be read is reached through `fileThere`,
// a file in it that this process wrote.
int syncFileSystemOf(const std::string& directory, const std::string& fileThere) {
  if (const int code = askFaultHook(FileOperation::sync, directory)) return code;
  int opened = -1;
  int fd = folderDescriptor(directory, opened);
  if (fd < 0) fd = opened = ::open(fileThere.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return hostErrorCode(errno);
  const int code = ::syncfs(fd) == 0 ? 0 : hostErrorCode(errno);
  if (opened >= 0) ::close(opened);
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
  int opened = -1;
  const int fd = folderDescriptor(directory, opened);
  if (fd < 0) return;
  ::fsync(fd);
  if (opened >= 0) ::close(opened);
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
    if (name.mode != 0) {
      info.st_mode = name.mode;  // the resolving looked already
    } else if (::lstat(target.path.c_str(), &info) != 0) {
      return hostErrorCode(errno);
    }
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
  if (safeSave.holding) {
    const SignalsHeldBack held;
    safeSave.held.push_back({file.temporaryPath, file.path});
    file.temporaryPath.clear();
    return 0;
  }
  // The temporary's name leaves the record after the rename, without holding
  // signals back: a handler that comes in between removes a name that is gone
  // (the rename took it, and no other save is given it), which does nothing.
  if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) return openErrorCode(errno, true);
  file.temporaryPath.clear();
  syncDirectory(directoryOf(file.path));
  return 0;
}

bool savesHeld() { return safeSave.holding; }

void undoUnfinishedSave(OpenFile& file) {
  if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
}

void forgetSweptFolders() {
  for (SaveFolder& folder : safeSave.folders) folder.swept = false;
}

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
  std::vector<const HeldSave*> firstIn;  // the first held save of each folder
  for (const HeldSave& save : safeSave.held) {
    const std::string folder = directoryOf(save.path);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
      firstIn.push_back(&save);
    }
  }
  int code = 0;
  // Every temporary to the medium before any takes its file's name: one sync of
  // the file system each folder is on.
  for (std::size_t i = 0; i < folders.size(); ++i) {
    code = syncFileSystemOf(folders[i], firstIn[i]->temporaryPath);
    if (code != 0) {
      failedPath = folders[i];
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

void removeStaleTemporaries() { removeStaleTemporariesIn(saveFolder(fileRoot())); }

void resetSafeSave() {
  dropHeldSaves();
  safeSave.closeFolders();
  safeSave = {};
}

SignalsHeldBack::SignalsHeldBack() {
  sigset_t every;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &before_);
}

SignalsHeldBack::~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
