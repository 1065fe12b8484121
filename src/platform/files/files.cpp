// The file services' operations on files by name and number: opening in the four
// modes, reading, writing, closing and deleting, over the table of open files, the
// host primitives and the safe save.
#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error_codes.h"
#include "platform/errors/errors.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"
#include "platform/files/host_error_codes.h"
#include "platform/files/host_file_calls.h"
#include "platform/files/number_input.h"
#include "platform/files/open_file_table.h"
#include "platform/files/safe_save.h"
#include "platform/text/number_text.h"

namespace {

constexpr int endOfFileByte = 26;

int openOnHost(std::string_view typedName, int number, FileMode mode, int recordLength,
               bool readOnly) {
  ResolvedName name;
  if (const int code = resolveFileName(typedName, name)) return code;
  const std::string path = name.path();
  if (const int code = askFaultHook(FileOperation::open, path)) return code;
  OpenFile* file = freeSlot();
  if (file == nullptr) return errorCodes::tooManyFiles;
  int fd = -1;
  SaveTarget save;
  int code = 0;
  // A save's temporary is made and recorded in the slot with signals held back: a handler never meets one
  // made but not yet recorded, nor a record half written.
  const SignalsHeldBack held;
  switch (mode) {
    case FileMode::input: code = openForInput(name, fd); break;
    case FileMode::output: code = openForOutput(name, fd, save); break;
    case FileMode::append: code = openInPlace(name, O_WRONLY, fd); break;
    case FileMode::random: code = openInPlace(name, readOnly ? O_RDONLY : O_RDWR, fd); break;
  }
  if (code != 0) {
    if (mode == FileMode::output) forgetSweptFolders();
    return code;
  }
  releaseSlot(*file);
  file->used = true;
  file->number = number;
  file->mode = mode;
  file->recordLength = recordLength < 1 ? 1 : recordLength;
  file->fd = fd;
  file->path = mode == FileMode::output ? save.path : path;
  file->temporaryPath = save.temporaryPath;
  if (mode == FileMode::append) {
    const off_t end = ::lseek(fd, 0, SEEK_END);
    file->position = end < 0 ? 0 : end;
  }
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

// Finishes a file: the gathered bytes to the host, written data to the medium, and
// a saved file in place of the one it replaces. On failure the file stays open,
// temporary and all, so that a retry can close it again.
int closeOnHost(OpenFile& file) {
  if (const int code = askFaultHook(FileOperation::close, file.path)) return code;
  const bool written = file.mode == FileMode::output || file.mode == FileMode::append;
  const bool saved = file.mode == FileMode::output;
  if (written) {
    if (const int code = handOverGathered(file)) return code;
    // A written file holds exactly what was written: no tail of a failed write that
    // could not be cut at the time.
    if (const int code = cutTail(file)) return code;
    // Held saves go to the medium together, before any is renamed.
    if (!(saved && savesHeld()) && ::fsync(file.fd) != 0 && errno != EINVAL) return hostErrorCode(errno);
    // A host's store keeps the finished bytes before the save takes the file's name.
    if (const int code = keepInStore(saved ? file.temporaryPath : file.path, file.path)) return code;
  }
  if (saved) {
    if (const int code = finishSave(file)) return code;
  }
  closeSlot(file);
  return 0;
}

// Drops the file without finishing it: an output file's temporary goes, and the
// file it was to replace stays as it was (the next save sweeps its directory
// again); what was appended stays, as far as the host takes it.
void dropFile(OpenFile& file) {
  if (file.mode == FileMode::output) forgetSweptFolders();
  if (file.mode == FileMode::append) handOverGathered(file);
  undoUnfinishedSave(file);
  closeSlot(file);
}

// The open file under `number`; 52 when there is none (nullptr when given up).
OpenFile* fileNumbered(int number) {
  OpenFile* file = nullptr;
  runStep([&] {
    file = findFile(number);
    return file != nullptr ? 0 : errorCodes::badFileNameOrNumber;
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
  if (!runStep([&] { return modeFits ? 0 : errorCodes::badFileMode; })) return nullptr;
  return file;
}

}  // namespace

void openFile(std::string_view name, int number, FileMode mode, int recordLength, bool readOnly) {
  const bool numberFree = runStep([&] {
    if (number < 1 || number > highestFileNumber) return errorCodes::badFileNameOrNumber;
    return findFile(number) != nullptr ? errorCodes::fileAlreadyOpen : 0;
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
    return paths.empty() ? errorCodes::fileNotFound : 0;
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

void closeAllFiles() {
  for (OpenFile& file : openFiles()) {
    if (!file.used) continue;
    if (file.mode == FileMode::output) {
      // A save still open when the program ends was never finished: its temporary
      // is dropped and the file it was to replace keeps its old content.
      dropFile(file);
      continue;
    }
    if (file.mode == FileMode::append) {
      handOverGathered(file);
      ::fsync(file.fd);
    }
    closeSlot(file);
  }
}

void abandonOpenFiles() {
  for (OpenFile& file : openFiles()) {
    if (file.used) dropFile(file);
  }
}

void resetFileServices() {
  // The hook first: one left by an earlier run must not see the abandon.
  clearFileFaultHook();
  abandonOpenFiles();
  resetOpenFileTable();
  resetSafeSave();
  resetFileNames();
}
