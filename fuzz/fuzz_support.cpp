// The fuzz targets' shared set-up: host, fresh program state, the stopping handler,
// the scratch directory.
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "program/program_end.h"
#include "shell/startup.h"
#include "sprite/edit_screen.h"

namespace fs = std::filesystem;

namespace {

// Throws instead of returning an ErrorAnswer, so the code that raised the error gets no answer to
// resume with; the code travels in RunStopped to the target's catch.
ErrorAnswer stopRun(int code) { throw RunStopped{code}; }

}  // namespace

HeadlessHost& fuzzHost() {
  static HeadlessHost host;
  // The initialiser of this static runs once per process, on the first call, so the fatal error
  // report is installed a single time however often the host is asked for.
  static const bool installed = [] {
    platform::setHost(host);
    installFatalErrorReport();
    return true;
  }();
  (void)installed;
  return host;
}

const std::string& scratchDirectory() {
  static const std::string directory = [] {
    // Memory-backed where there is such a place: the targets open files on every run.
    std::error_code ignored;
    const fs::path base = fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "varnoke-fuzz-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so from here on pattern holds the real directory name.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    // Removed when the fuzzer exits normally; a crash leaves it for inspection.
    static const std::string removeAtExit = pattern;
    // A handler for atexit cannot capture, so the path reaches it through a static. That string is
    // built before the handler is registered, and is therefore destroyed after the handler has
    // run.
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removeAtExit, ignored);
    });
    return pattern;
  }();
  return directory;
}

void startFresh() {
  HeadlessHost& host = fuzzHost();
  // Assigning to the same object keeps references from fuzzHost valid while dropping what the
  // previous input left in the host.
  host = HeadlessHost();
  platform::setHost(host);
  resetProgramState();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(scratchDirectory(), ignored)) fs::remove_all(entry.path(), ignored);
  setFileRoot(scratchDirectory());
  // Set after resetProgramState, so that nothing the reset does to the handlers can outlast these
  // two calls.
  setErrorHandler(&stopRun);
  setEditTimeErrorHandler(&stopRun);
}

void writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(fs::path(scratchDirectory()) / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  require(out.good(), "the scratch file could not be written");
}

std::vector<std::string> scratchEntries() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratchDirectory())) names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order; sorting lets a target compare the result with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

KeyCode keyFrom(InputBytes& input) {
  const std::uint8_t byte = input.next();
  // A NUL uses up two input bytes: 0 then 72 gives extendedKey(72). With the input used up after
  // the NUL, the scan code is 0.
  if (byte == 0) return extendedKey(input.next());
  if (byte == static_cast<std::uint8_t>(keys::ctrlC[0])) return keys::tab;
  return characterKey(byte);
}
