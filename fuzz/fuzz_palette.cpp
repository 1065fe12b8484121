// Fuzz target: any bytes as the palette file, read through inputNumber and applied
// with setPaletteEntry by loadPaletteFile; the first error stops the run. Before
// the fuzzing, fixed cases too large for the fuzzer's inputs: number items of
// megabytes, read in bounded memory with the code of the whole item.
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "shell/palette_file.h"

namespace {

// The codes a palette file can bring about: a colour the palette cannot take, a
// number that does not fit, a file that ends in the middle of a pair.
bool paletteFileCode(int code) { return code == 5 || code == 6 || code == 62; }

bool levelsValid(const Palette& entries) {
  for (const PaletteEntry& e : entries) {
    if (e.red > 63 || e.green > 63 || e.blue > 63) return false;
  }
  return true;
}

// The code the palette file with `content` stops with (0: read through).
int runPaletteFile(const std::uint8_t* data, std::size_t size) {
  startFresh();
  writeScratchFile("PALETTE", data, size);
  setGraphicsMode();
  try {
    loadPaletteFile();
  } catch (const RunStopped& stop) {
    return stop.code;
  }
  return 0;
}

long peakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  constexpr std::size_t megabytes = 6;
  struct Case {
    std::string content;
    int code;
  };
  const Case cases[] = {
      {"4," + std::string(megabytes << 20, '7') + "\r\n", 6},
      {std::string(megabytes << 20, '0') + "4,63\r\n", 0},
      {"4,6" + std::string(megabytes << 20, 'E') + "\r\n", 0},
  };
  for (const Case& c : cases) {
    const long before = peakResidentKiB();
    const int code = runPaletteFile(reinterpret_cast<const std::uint8_t*>(c.content.data()), c.content.size());
    require(code == c.code, "a number item of megabytes gave another code than the whole item does");
    // The file's bytes are in memory once here; reading them must not add a copy.
    require(peakResidentKiB() - before < 4 * 1024, "a number item of megabytes was held in memory");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  writeScratchFile("PALETTE", data, size);
  setGraphicsMode();
  int stoppedWith = 0;
  try {
    loadPaletteFile();
  } catch (const RunStopped& stop) {
    stoppedWith = stop.code;
  }
  require(stoppedWith == 0 || paletteFileCode(stoppedWith), "a palette file raised a code other than 5, 6 or 62");
  require(levelsValid(display::palette()), "a palette entry holds a level above 63");
  // A file with any byte before its end is not empty; one that is empty or begins
  // with the end-of-file byte holds nothing.
  const bool holdsSomething = size > 0 && data[0] != 26;
  require(paletteFile.hadData == holdsSomething, "paletteFile.hadData does not tell whether the file held anything");
  require(stoppedWith != 0 || !fileIsOpen(1), "the palette file was left open after a complete read");
  return 0;
}
