// File services over POSIX calls: the table of open files, the four modes, reading,
// writing, deleting, and the safe save through a temporary file.
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "platform/files/number_input.h"
#include "platform/text/number_text.h"

namespace {

constexpr int highestFileNumber = 255;
constexpr std::size_t maxOpenFiles = 16;
constexpr std::size_t readBlockSize = 4096;
constexpr int endOfFileByte = 26;
constexpr int unknownByte = -2;  // the next byte has not been read yet

struct OpenFile {
  bool used = false;
  int number = 0;
  FileMode mode = FileMode::input;
  int recordLength = 1;
  int fd = -1;
  std::string path;           // the file as the program named it, on the host
  std::string temporaryPath;  // output: where the bytes go until the file is closed
  // Output into the file itself (its directory refuses a temporary file): what it
  // held before, put back when the save is not finished.
  bool inPlace = false;
  std::string earlierContent;
  off_t position = 0;         // input: next byte; output and append: bytes in the file
  long recordNumber = 0;      // random: the next record to read
  int nextByte = unknownByte; // input: the byte at `position`, once read
  // The block of the file last read from the host, so that reading byte by byte
  // does not cost a host call per byte.
  std::array<std::uint8_t, readBlockSize> block{};
  off_t blockStart = 0;
  std::size_t blockLength = 0;
};

// Plain storage: the table never moves, so abandonOpenFiles can work through it
// without allocating (a signal handler may call it).
// The module's state; its default value is the state at program start.
struct FileServicesState {
  std::array<OpenFile, maxOpenFiles> openFiles;
  FileFaultHook faultHook;
  unsigned temporaryCounter = 0;
};
FileServicesState fileServices;

int askFaultHook(FileOperation operation, const std::string& path) {
  return fileServices.faultHook ? fileServices.faultHook(operation, path) : 0;
}

// The PC's code for a refused host call.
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

// An open refused for the file's own attributes (a read-only file) is a file
// access error; refused by the directory or the medium it is a denied permission.
int openErrorCode(int error, bool fileExists) {
  if ((error == EACCES || error == EPERM) && fileExists) return 75;
  return hostErrorCode(error);
}

// A file without any write bit is read-only for everyone, root included, as a file
// with the DOS read-only attribute was; so is one that the user may not write.
bool readOnly(const std::string& path, const struct stat& info) {
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
  return ::access(path.c_str(), W_OK) != 0 && errno == EACCES;
}

OpenFile* findFile(int number) {
  for (OpenFile& file : fileServices.openFiles) {
    if (file.used && file.number == number) return &file;
  }
  return nullptr;
}

OpenFile* freeSlot() {
  for (OpenFile& file : fileServices.openFiles) {
    if (!file.used) return &file;
  }
  return nullptr;
}

// Back to an unused slot. clear() keeps the strings' storage: nothing is freed.
void releaseSlot(OpenFile& file) {
  file.used = false;
  file.number = 0;
  file.fd = -1;
  file.path.clear();
  file.temporaryPath.clear();
  file.inPlace = false;
  file.earlierContent.clear();
  file.position = 0;
  file.recordNumber = 0;
  file.nextByte = unknownByte;
  file.blockStart = 0;
  file.blockLength = 0;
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

// Undoes a save that was not finished: its temporary goes, and a file written in
// place gets its earlier content back. The file stays open and in the table; only
// async-signal-safe calls are made.
void undoUnfinishedSave(OpenFile& file) {
  if (file.inPlace && file.fd >= 0) restoreEarlierContent(file);
  if (!file.temporaryPath.empty()) ::unlink(file.temporaryPath.c_str());
}

// Closes the file's descriptor and frees its slot with signals held back, so that
// a handler finds the slot in use with its descriptor open, or free.
void closeSlot(OpenFile& file) {
  const SignalsHeldBack held;
  if (file.fd >= 0) ::close(file.fd);
  releaseSlot(file);
}

// Drops the file without finishing it: an output file's temporary goes, and the
// file it was to replace stays as it was.
void dropFile(OpenFile& file) {
  undoUnfinishedSave(file);
  closeSlot(file);
}

void syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

constexpr std::string_view temporaryPrefix = ".varnoke=";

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
                    std::to_string(fileServices.temporaryCounter++);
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

// Opens an existing entry that is, after following links, a regular file. Anything
// else (a directory, a FIFO, a device, a link to nothing) is refused with 75 before
// it is opened, so that no open waits for a writer or touches a device; the open
// itself does not wait either, should the name become a FIFO in between.
int openRegular(const std::string& path, int flags, int& fd) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) return hostErrorCode(errno);
    return ::lstat(path.c_str(), &info) == 0 ? 75 : 53;
  }
  if (!S_ISREG(info.st_mode)) return 75;
  if ((flags & O_ACCMODE) != O_RDONLY && readOnly(path, info)) return 75;
  fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENXIO ? 75 : openErrorCode(errno, true);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return 75;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return 0;
}

// Reading takes a name that the directory's listing shows: in a directory that
// cannot be listed an input open finds nothing (53).
int openForInput(const ResolvedName& name, int& fd) {
  if (!name.listed) return 53;
  return openRegular(name.path(), O_RDONLY, fd);
}

// Where a save goes, and how: through a temporary file renamed over `path`, or,
// where the directory refuses one, into the existing file itself, whose earlier
// content is kept to be put back should the save not be finished.
struct SaveTarget {
  std::string path;
  std::string temporaryPath;
  bool inPlace = false;
  std::string earlierContent;
};

// The largest file written in place: its earlier content is held in memory.
constexpr off_t maxInPlaceBytes = off_t{1} << 20;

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

// A save to a link goes to the link's final target, so that the link stays a link
// and its target gets the new bytes; the temporary file is made beside the target.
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

// Append and random modes work on the file itself. A missing one is created, but
// never through a link and never over a file that appeared meanwhile.
int openInPlace(const ResolvedName& name, int flags, int& fd) {
  const std::string path = name.path();
  if (!name.exists) {
    fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) return 0;
    if (errno != EEXIST) return openErrorCode(errno, false);
  }
  return openRegular(path, flags, fd);
}

int openOnHost(std::string_view typedName, int number, FileMode mode, int recordLength,
               bool readOnly) {
  ResolvedName name;
  if (const int code = resolveFileName(typedName, name)) return code;
  const std::string path = name.path();
  if (const int code = askFaultHook(FileOperation::open, path)) return code;
  OpenFile* file = freeSlot();
  if (file == nullptr) return 67;
  int fd = -1;
  SaveTarget save;
  int code = 0;
  // A save's temporary (or the earlier content of a file written in place) is made
  // and recorded in the slot with signals held back: a handler never meets one
  // made but not yet recorded, nor a record half written.
  const SignalsHeldBack held;
  switch (mode) {
    case FileMode::input: code = openForInput(name, fd); break;
    case FileMode::output: code = openForOutput(name, fd, save); break;
    case FileMode::append: code = openInPlace(name, O_WRONLY, fd); break;
    case FileMode::random: code = openInPlace(name, readOnly ? O_RDONLY : O_RDWR, fd); break;
  }
  if (code != 0) return code;
  releaseSlot(*file);
  file->used = true;
  file->number = number;
  file->mode = mode;
  file->recordLength = recordLength < 1 ? 1 : recordLength;
  file->fd = fd;
  file->path = mode == FileMode::output ? save.path : path;
  file->temporaryPath = save.temporaryPath;
  file->inPlace = save.inPlace;
  file->earlierContent = std::move(save.earlierContent);
  if (mode == FileMode::append) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    file->position = end < 0 ? 0 : end;
  }
  return 0;
}

// One byte of the file at `at`: -1 past its end.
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

// The bytes of a file opened for input, each read from the host once. A read
// whose failure the handler gives up counts as the end of the file.
class FileBytes final : public ByteSource {
 public:
  explicit FileBytes(OpenFile& file) : file_(file) {}
  int peek() override {
    if (file_.nextByte == unknownByte) {
      int byte = -1;
      if (!runStep([&] { return fetchByte(file_, file_.position, byte); })) byte = -1;
      file_.nextByte = byte;
    }
    return file_.nextByte == endOfFileByte ? -1 : file_.nextByte;
  }
  void take() override {
    if (peek() < 0) return;
    ++file_.position;
    file_.nextByte = unknownByte;
  }

 private:
  OpenFile& file_;
};

// Writes all of `bytes` after the file's content. On failure the file is cut back
// to what it held before, so a retry writes the same bytes again.
int writeBytes(OpenFile& file, const std::string& bytes) {
  if (const int code = askFaultHook(FileOperation::write, file.path)) return code;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(file.fd, bytes.data() + done, bytes.size() - done,
                                 file.position + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // The write's own error is the one reported, whether or not the cut works;
      // a tail that stays is cut when the file is closed.
      const int code = put < 0 ? hostErrorCode(errno) : 61;
      if (askFaultHook(FileOperation::truncate, file.path) == 0) {
        [[maybe_unused]] const int cut = ::ftruncate(file.fd, file.position);
      }
      return code;
    }
    done += static_cast<std::size_t>(put);
  }
  file.position += static_cast<off_t>(done);
  return 0;
}

// Finishes a file: written data to the medium, and a saved file in place of the
// one it replaces. On failure the file stays open, temporary and all, so that a
// retry can close it again.
int closeOnHost(OpenFile& file) {
  if (const int code = askFaultHook(FileOperation::close, file.path)) return code;
  // A written file holds exactly what was written: also no tail of a failed write
  // that could not be cut at the time, nor the end of what a file written in place
  // held before.
  if ((file.mode == FileMode::output || file.mode == FileMode::append) &&
      ::ftruncate(file.fd, file.position) != 0) {
    return hostErrorCode(errno);
  }
  if (file.mode == FileMode::output || file.mode == FileMode::append) {
    if (::fsync(file.fd) != 0 && errno != EINVAL) return hostErrorCode(errno);
    // A host's store keeps the finished bytes before the save takes the file's name.
    const bool renamed = file.mode == FileMode::output && !file.inPlace;
    if (const int code = keepInStore(renamed ? file.temporaryPath : file.path, file.path)) return code;
  }
  if (file.mode == FileMode::output && !file.inPlace) {
    {
      // The temporary's name goes from the record as the temporary goes.
      const SignalsHeldBack held;
      if (::rename(file.temporaryPath.c_str(), file.path.c_str()) != 0) {
        return openErrorCode(errno, true);
      }
      file.temporaryPath.clear();
    }
    syncDirectory(directoryOf(file.path));
  }
  closeSlot(file);
  return 0;
}

int removeOnHost(const std::string& path) {
  if (const int code = askFaultHook(FileOperation::remove, path)) return code;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : hostErrorCode(errno);
  // DOS refuses to delete a directory or a read-only file. A link is removed
  // itself, whatever its target.
  if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && readOnly(path, info))) return 75;
  if (const int code = removeFromStore(path)) return code;
  if (::unlink(path.c_str()) != 0) {
    switch (errno) {
      case ENOENT: return 0;
      case EACCES:
      case EPERM:
      case EROFS:
      case EBUSY:
      case EISDIR: return 75;
      default: return hostErrorCode(errno);
    }
  }
  return 0;
}

// The open file under `number`; 52 when there is none (nullptr when given up).
OpenFile* fileNumbered(int number) {
  OpenFile* file = nullptr;
  runStep([&] {
    file = findFile(number);
    return file != nullptr ? 0 : 52;
  });
  return file;
}

// The open file under `number` when its mode is one of `modes`; 52 or 54 otherwise.
OpenFile* fileInMode(int number, std::initializer_list<FileMode> modes) {
  OpenFile* file = fileNumbered(number);
  if (file == nullptr) return nullptr;
  const bool modeFits = [&] {
    for (FileMode mode : modes) {
      if (file->mode == mode) return true;
    }
    return false;
  }();
  if (!runStep([&] { return modeFits ? 0 : 54; })) return nullptr;
  return file;
}

}  // namespace

void openFile(std::string_view name, int number, FileMode mode, int recordLength, bool readOnly) {
  const bool numberFree = runStep([&] {
    if (number < 1 || number > highestFileNumber) return 52;
    return findFile(number) != nullptr ? 55 : 0;
  });
  if (!numberFree) return;
  runStep([&] { return openOnHost(name, number, mode, recordLength, readOnly); });
}

void closeFile(int number) {
  OpenFile* file = findFile(number);
  if (file == nullptr) return;
  runStep([&] { return closeOnHost(*file); });
}

bool endOfFile(int number) {
  OpenFile* file = fileInMode(number, {FileMode::input, FileMode::random});
  if (file == nullptr || file->mode == FileMode::random) return false;
  FileBytes bytes(*file);
  return bytes.peek() < 0;
}

std::int32_t inputNumber(int number, int bits) {
  OpenFile* file = fileInMode(number, {FileMode::input});
  if (file == nullptr) return 0;
  FileBytes bytes(*file);
  std::string item;
  if (!runStep([&] { return readNumberItem(bytes, item); })) return 0;
  std::int32_t value = 0;
  if (!runStep([&] { return convertNumberItem(item, bits, value); })) return 0;
  return value;
}

void writeText(int number, std::string_view text, bool endLine) {
  OpenFile* file = fileInMode(number, {FileMode::output, FileMode::append});
  if (file == nullptr) return;
  std::string bytes(text);
  if (endLine) bytes += "\r\n";
  runStep([&] { return writeBytes(*file, bytes); });
}

void writeNumber(int number, std::int32_t value, bool endLine) {
  writeText(number, numberText(value), endLine);
}

std::uint8_t readRecord(int number) {
  OpenFile* file = fileInMode(number, {FileMode::random});
  if (file == nullptr) return 0;
  const off_t at = static_cast<off_t>(file->recordNumber) * file->recordLength;
  int byte = -1;
  if (!runStep([&] { return fetchByte(*file, at, byte); })) byte = -1;
  ++file->recordNumber;
  return byte < 0 ? 0 : static_cast<std::uint8_t>(byte);
}

void deleteFile(std::string_view name) {
  std::vector<std::string> paths;
  const bool found = runStep([&] {
    if (const int code = matchFileNames(name, paths)) return code;
    return paths.empty() ? 53 : 0;
  });
  if (!found) return;
  for (const std::string& path : paths) {
    runStep([&] { return removeOnHost(path); });
  }
}

bool fileIsOpen(int number) { return findFile(number) != nullptr; }

bool fileExists(std::string_view name) {
  ResolvedName resolved;
  return resolveFileName(name, resolved) == 0 && resolved.exists;
}

int openRegularFileForReading(const std::string& path, int& fd) { return openRegular(path, O_RDONLY, fd); }

void closeAllFiles() {
  for (OpenFile& file : fileServices.openFiles) {
    if (!file.used) continue;
    if (file.mode == FileMode::output) {
      // A save still open when the program ends was never finished: its temporary
      // is dropped and the file it was to replace keeps its old content.
      dropFile(file);
      continue;
    }
    if (file.mode == FileMode::append) ::fsync(file.fd);
    closeSlot(file);
  }
}

void abandonOpenFiles() {
  for (OpenFile& file : fileServices.openFiles) {
    if (file.used) dropFile(file);
  }
}

void dropUnfinishedSaves() {
  for (OpenFile& file : fileServices.openFiles) {
    if (file.used && file.mode == FileMode::output) undoUnfinishedSave(file);
  }
}

void removeStaleTemporaries() { removeStaleTemporariesIn(fileRoot()); }

SignalsHeldBack::SignalsHeldBack() {
  sigset_t every;
  sigfillset(&every);
  pthread_sigmask(SIG_BLOCK, &every, &before_);
}

SignalsHeldBack::~SignalsHeldBack() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void setFileFaultHook(FileFaultHook hook) { fileServices.faultHook = std::move(hook); }

void resetFileServices() {
  // The hook first: one left by an earlier run must not see the abandon.
  fileServices.faultHook = {};
  abandonOpenFiles();
  fileServices = {};
  resetFileNames();
}
