// Fuzz target: any bytes as a typed file name: normaliseFileName, then opens for
// input and for output in a scratch directory that holds a few files in mixed case.
//
// Only the scratch directory may be written: the fault hook refuses every open,
// write and delete elsewhere (an absolute name or one through "..").
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"

namespace fs = std::filesystem;

namespace {

// The files on disk before each run, as the host spells them.
const std::vector<std::string> startFiles = {"Palette", "FROG.SPR", "lower.bas", "MIXED.Txt"};
const std::string startDirectory = "Sub";
const std::string fileInDirectory = "Sub/INNER.DAT";
constexpr int refused = 70;

bool isLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// The 8.3 form of one normalised part: at most 8 characters, then perhaps a point
// and at most 3 more; nothing in lower case, nothing forbidden.
bool wellFormedPart(std::string_view part) {
  if (part == "." || part == "..") return true;
  if (part.empty()) return false;
  const std::size_t point = part.find('.');
  const std::size_t base = point == std::string_view::npos ? part.size() : point;
  if (base > 8) return false;
  if (point != std::string_view::npos && (part.size() - point - 1 > 3 || part.find('.', point + 1) != std::string_view::npos))
    return false;
  for (char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (isLowerAscii(c) || byte < 32 || std::string_view("\"+,:;<=>[]|\\").find(c) != std::string_view::npos)
      return false;
  }
  return true;
}

bool wellFormed(const std::string& normalised) {
  std::size_t start = normalised.starts_with('/') ? 1 : 0;
  for (;;) {
    const std::size_t end = normalised.find('/', start);
    if (!wellFormedPart(std::string_view(normalised).substr(start, end - start))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool insideScratch(std::string_view path) {
  const std::string& root = scratchDirectory();
  return path.starts_with(root + "/") && path.find("/..") == std::string_view::npos;
}

void makeStartFiles() {
  const fs::path root = scratchDirectory();
  for (const std::string& name : startFiles) writeScratchFile(name, reinterpret_cast<const std::uint8_t*>("x"), 1);
  fs::create_directory(root / startDirectory);
  writeScratchFile(fileInDirectory, reinterpret_cast<const std::uint8_t*>("y"), 1);
}

// The code an open stops with, 0 when it succeeds.
int openCode(std::string_view name, FileMode mode) {
  try {
    openFile(name, 1, mode);
  } catch (const RunStopped& stop) {
    return stop.code;
  }
  return 0;
}

bool oneOf(int code, std::initializer_list<int> codes) {
  for (int c : codes) {
    if (c == code) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  makeStartFiles();
  setFileFaultHook([](FileOperation, std::string_view path) { return insideScratch(path) ? 0 : refused; });
  const std::string name(reinterpret_cast<const char*>(data), size);

  std::string normalised;
  const int code = normaliseFileName(name, normalised);
  require(oneOf(code, {0, 52, 64, 68}), "normaliseFileName gave a code other than 52, 64 or 68");
  require(code != 52 || name.empty(), "a name that is not empty gave 52");
  require(code != 0 || wellFormed(normalised), "a normalised name is not in 8.3 form");

  // The input open finds a file exactly when the name normalises and is there.
  const int inputCode = openCode(name, FileMode::input);
  require(code == 0 || inputCode == code, "an open did not raise the name's own code");
  require(oneOf(inputCode, {0, 52, 53, 57, 64, 68, 75, 76, refused}), "an input open raised an unexpected code");
  closeFile(1);
  if (code == 0 && normalised.find('/') == std::string::npos && normalised.find_first_of("*?") == std::string::npos &&
      normalised != "." && normalised != "..") {
    bool onDisk = normalised == "SUB";
    for (const std::string& file : startFiles) {
      std::string upper = file;
      for (char& c : upper) c = isLowerAscii(c) ? static_cast<char>(c - 'a' + 'A') : c;
      onDisk = onDisk || upper == normalised;
    }
    require((inputCode == 0) == (onDisk && normalised != "SUB"), "an input open disagrees with what is on disk");
  }

  // An output open, one written line and the close leave exactly one file of that
  // name and no temporary.
  const int outputCode = openCode(name, FileMode::output);
  require(oneOf(outputCode, {0, 52, 57, 61, 64, 68, 70, 75, 76}), "an output open raised an unexpected code");
  if (outputCode == 0) {
    try {
      writeText(1, "written", true);
      closeFile(1);
    } catch (const RunStopped&) {
      require(false, "writing or closing a file opened for output failed");
    }
  }
  abandonOpenFiles();
  for (const auto& entry : fs::recursive_directory_iterator(scratchDirectory())) {
    require(entry.path().filename().string().find('=') == std::string::npos, "a temporary file was left behind");
  }
  return 0;
}
