// The converter's inputs and outputs: regular files opened by the file services'
// rule, standard input and output, writes through the file services, and the stop
// signals that drop a write in progress.
#include "convert/input_output.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "convert/text_helpers.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/stop_signals/stop_signals.h"

namespace {

constexpr int outputFileNumber = 1;
// Larger than any sprite or palette file; a bigger input is refused.
constexpr std::size_t largestInput = 64 << 20;
constexpr std::string_view tooLarge = "larger than 64 MB, too large for a sprite or palette file";

// The scratch directory of an output to standard output, while it is there: plain
// storage, for the stop-signal handler to remove, set and cleared with signals held
// back so that the handler meets neither a name half copied nor a directory made
// but not yet marked in use.
struct Scratch {
  std::array<char, 4096> directory{};
  std::array<char, 4096> file{};
  volatile sig_atomic_t inUse = 0;
};

// The module's state.
struct InputOutputState {
  Scratch scratch;
  // Standard input's bytes once read: it is read once, and a run that asks for it
  // again (a palette given as - for each of several inputs) gets the same file.
  std::optional<std::vector<std::uint8_t>> standardInput;
  std::function<void(const std::string&)> warningSink;
};
InputOutputState inputOutput;

// Closes a descriptor when the reader leaves, by any way.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// What the error handler throws for a failing file service.
struct FileServiceFailure {
  int code;
};

ErrorAnswer failOnError(int code) { throw FileServiceFailure{code}; }

// The file services as the converter uses them while it writes: names taken as
// host paths, every error code failing the subcommand. Put back as they were when
// the writing ends, by any way.
class OutputServices {
 public:
  OutputServices() : hostPathsBefore_(hostPathNames()), handlerBefore_(activeErrorHandler()) {
    setHostPathNames(true);
    setErrorHandler(failOnError);
  }
  ~OutputServices() {
    setErrorHandler(handlerBefore_);
    setHostPathNames(hostPathsBefore_);
  }
  OutputServices(const OutputServices&) = delete;
  OutputServices& operator=(const OutputServices&) = delete;

 private:
  bool hostPathsBefore_;
  ErrorHandler handlerBefore_;
};


// Why a name that the file services would not open for reading is not read: what
// is there instead, in words that say what to give.
std::string unreadableReason(const std::string& path, int code) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT && ::lstat(path.c_str(), &info) == 0) return "a link to nothing: its target does not exist";
    return std::strerror(error);
  }
  if (S_ISDIR(info.st_mode)) return "a directory, not a file: give the files in it";
  if (S_ISFIFO(info.st_mode)) return "a pipe (FIFO), which is not read: give a file, or - for standard input";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return "a device, which is not read: give a file, or - for standard input";
  }
  if (S_ISSOCK(info.st_mode)) return "a socket, which is not read: give a file, or - for standard input";
  if (::access(path.c_str(), R_OK) != 0) return std::strerror(errno);
  return codeText(code);
}

// The bytes up to the end; `expected`, the size a file gives, is made room for at
// once, so that a large input takes its own size and no more.
std::vector<std::uint8_t> readToEnd(int fd, const std::string& shown, std::size_t expected = 0) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(expected);
  std::array<std::uint8_t, 1 << 16> block;
  for (;;) {
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw ConvertFailure{shown, 0, std::strerror(errno)};
    if (got == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(got) > largestInput) throw ConvertFailure{shown, 0, std::string(tooLarge)};
    bytes.insert(bytes.end(), block.begin(), block.begin() + got);
  }
}

void writeStandardOutput(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw ConvertFailure{shownName(std::string(standardStream), true), 0, std::strerror(errno)};
    done += static_cast<std::size_t>(put);
  }
}

// Removes the scratch directory with its file; async-signal-safe, for the
// stop-signal handler too.
void removeScratch() {
  const SignalsHeldBack held;
  ::unlink(inputOutput.scratch.file.data());
  ::rmdir(inputOutput.scratch.directory.data());
  inputOutput.scratch.inUse = 0;
}

// Removes the scratch directory when the output to standard output leaves it, by
// any way.
struct ScratchGuard {
  ~ScratchGuard() { removeScratch(); }
};

// Copies the text with its terminating NUL; false when it does not fit.
bool copyInto(std::array<char, 4096>& buffer, const std::string& text) {
  if (text.size() >= buffer.size()) return false;
  std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return true;
}

void startScratch() {
  const char* base = std::getenv("TMPDIR");
  if (base == nullptr || *base == '\0') base = "/tmp";
  const std::string directory = std::string(base) + "/varnoke-convert-XXXXXX";
  const SignalsHeldBack held;
  Scratch& scratch = inputOutput.scratch;
  if (!copyInto(scratch.directory, directory) || !copyInto(scratch.file, directory + "/out")) {
    throw ConvertFailure{"", 0, "the scratch directory's name (from TMPDIR) is too long"};
  }
  if (::mkdtemp(scratch.directory.data()) == nullptr) {
    const int error = errno;
    throw ConvertFailure{"", 0, "no scratch directory in " + std::string(base) + ": " + std::strerror(error)};
  }
  copyInto(scratch.file, std::string(scratch.directory.data()) + "/out");
  scratch.inUse = 1;
}

// What a stop signal removes besides the unfinished saves; async-signal-safe.
void removeScratchInUse() {
  if (inputOutput.scratch.inUse != 0) removeScratch();
}

}  // namespace

std::string codeText(int code) { return std::string(errorMessage(code)) + " (error " + std::to_string(code) + ")"; }

std::string failureText(const ConvertFailure& failure) {
  std::string text = failure.file;
  if (failure.line > 0) text += ":" + std::to_string(failure.line);
  return text + ": " + failure.message;
}

void setWarningSink(std::function<void(const std::string& line)> sink) {
  inputOutput.warningSink = std::move(sink);
}

void warn(const std::string& file, const std::string& message) {
  if (inputOutput.warningSink) inputOutput.warningSink(failureText({file, 0, message}));
}

bool isStandardStream(std::string_view name) { return name == standardStream; }

std::string shownName(const std::string& name, bool output) {
  if (!isStandardStream(name)) return name;
  return output ? "standard output" : "standard input";
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string baseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t point = base.rfind('.');
  if (point != std::string::npos && point > 0) base.resize(point);
  return base;
}

std::vector<std::uint8_t> readInput(const std::string& name) {
  if (isStandardStream(name)) {
    if (!inputOutput.standardInput) inputOutput.standardInput = readToEnd(STDIN_FILENO, shownName(name, false));
    return *inputOutput.standardInput;
  }
  Descriptor file;
  if (const int code = openRegularFileForReading(name, file.fd)) {
    throw ConvertFailure{name, 0, code == errorCodes::fileNotFound ? std::strerror(ENOENT) : unreadableReason(name, code)};
  }
  struct stat info {};
  std::size_t size = 0;
  if (::fstat(file.fd, &info) == 0) {
    if (static_cast<std::uint64_t>(info.st_size) > largestInput) throw ConvertFailure{name, 0, std::string(tooLarge)};
    size = static_cast<std::size_t>(info.st_size);
  }
  return readToEnd(file.fd, name, size);
}

void writeOutput(const std::string& out, const std::function<void(const std::string& path)>& write) {
  if (isStandardStream(out)) {
    std::vector<std::uint8_t> bytes;
    try {
      startScratch();
      const ScratchGuard guard;
      writeOutput(inputOutput.scratch.file.data(), write);
      bytes = readInput(inputOutput.scratch.file.data());
    } catch (ConvertFailure& failure) {
      failure.file = shownName(out, true);
      throw;
    }
    writeStandardOutput(textOf(bytes));
    return;
  }
  try {
    const OutputServices services;
    write(out);
  } catch (const FileServiceFailure& failure) {
    abandonOpenFiles();
    throw ConvertFailure{out, 0, codeText(failure.code)};
  } catch (const std::bad_alloc&) {
    abandonOpenFiles();
    throw;
  }
}

void writeBytes(const std::string& out, std::string_view bytes) {
  if (isStandardStream(out)) {
    writeStandardOutput(bytes);
    return;
  }
  writeOutput(out, [&](const std::string& path) {
    openFile(path, outputFileNumber, FileMode::output);
    writeText(outputFileNumber, bytes, false);
    closeFile(outputFileNumber);
  });
}

OutputBatch::OutputBatch() { holdFinishedSaves(); }

OutputBatch::~OutputBatch() {
  std::string failedPath;
  if (!finished_) putHeldSavesInPlace(failedPath);
}

void OutputBatch::finish() {
  finished_ = true;
  std::string failedPath;
  if (const int code = putHeldSavesInPlace(failedPath)) throw ConvertFailure{failedPath, 0, codeText(code)};
}

void dropWritesOnStopSignals() { endAtStopSignals(&removeScratchInUse); }

void holdClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is the one that is closed.
    [[maybe_unused]] const int held = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
  }
}
