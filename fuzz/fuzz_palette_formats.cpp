// Fuzz target: any bytes as a palette file of each format. Each reader refuses
// them with a FormatError or gives 256 entries of 6-bit levels; the palette written
// in each format reads back as the same palette.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "convert/palette_formats.h"
#include "fuzz_support.h"

namespace {

constexpr PaletteFormat formats[] = {PaletteFormat::editor, PaletteFormat::gimp, PaletteFormat::jasc,
                                     PaletteFormat::hex, PaletteFormat::dac};

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const PaletteFormat from : formats) {
    Palette colours;
    try {
      colours = readPalette(std::span(data, size), from);
    } catch (const FormatError& e) {
      require(!e.message.empty(), "a refusal without a message");
      continue;
    }
    for (const PaletteEntry& e : colours) {
      require(e.red <= 63 && e.green <= 63 && e.blue <= 63, "a level above 63");
    }
    for (const PaletteFormat to : formats) {
      const std::string written = paletteText(colours, to);
      try {
        require(readPalette(bytesOf(written), to) == colours, "a written palette reads back as another");
      } catch (const FormatError&) {
        require(false, "a written palette is refused");
      }
    }
  }
  return 0;
}
