// Fuzz target: any bytes as the palette file, read through inputNumber and applied
// with setPaletteEntry by loadPaletteFile; the first error stops the run.
#include <cstddef>
#include <cstdint>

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

}  // namespace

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
