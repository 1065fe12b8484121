// Fuzz target: any bytes as a palette file of each format, an indexed PNG's
// palette among them. Each reader refuses them with a FormatError or gives 256
// entries; the palette written in each format reads back as the same palette: the
// same 8-bit levels from the formats that hold them, the same 6-bit levels from
// the editor's PALETTE file and the DAC dump.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "convert/palette_formats.h"
#include "fuzz_support.h"

namespace {

constexpr PaletteFormat written[] = {PaletteFormat::editor, PaletteFormat::gimp, PaletteFormat::jasc,
                                     PaletteFormat::hex, PaletteFormat::dac};
constexpr PaletteFormat formats[] = {PaletteFormat::editor, PaletteFormat::gimp, PaletteFormat::jasc,
                                     PaletteFormat::hex,    PaletteFormat::dac,  PaletteFormat::png};

bool sixBitOnly(PaletteFormat format) { return format == PaletteFormat::editor || format == PaletteFormat::dac; }

std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const PaletteFormat from : formats) {
    ColourTable colours;
    try {
      colours = readPalette(std::span(data, size), from);
    } catch (const FormatError& e) {
      require(!e.message.empty(), "a refusal without a message");
      continue;
    }
    require(!sixBitOnly(from) || !firstRoundedEntry(colours), "6-bit levels read as others");
    for (const PaletteEntry& e : sixBitPalette(colours)) {
      require(e.red <= 63 && e.green <= 63 && e.blue <= 63, "a level above 63");
    }
    for (const PaletteFormat to : written) {
      const std::string text = paletteText(colours, to);
      try {
        const ColourTable back = readPalette(bytesOf(text), to);
        require(sixBitOnly(to) ? sixBitPalette(back) == sixBitPalette(colours) : back == colours,
                "a written palette reads back as another");
      } catch (const FormatError&) {
        require(false, "a written palette is refused");
      }
    }
  }
  return 0;
}
