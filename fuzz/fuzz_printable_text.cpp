// Fuzz target: any bytes as a name the converter prints (printableText). What it
// gives is valid UTF-8 that holds no control character at all (no C0 byte, no DEL,
// no C1 code point), so that no name can send a terminal a command; a text of
// printable ASCII and other characters comes back as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/text_helpers.h"
#include "fuzz_support.h"

namespace {

// True when the text is valid UTF-8 with no control character.
bool printableUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto first = static_cast<unsigned char>(text[i]);
    if (first < 0x80) {
      if (first < 0x20 || first == 0x7f) return false;
      ++i;
      continue;
    }
    const std::size_t length = first >= 0xf0 ? 4 : first >= 0xe0 ? 3 : first >= 0xc2 ? 2 : 0;
    if (length == 0 || first > 0xf4 || i + length > text.size()) return false;
    std::uint32_t point = first & (length == 2 ? 0x1fu : length == 3 ? 0x0fu : 0x07u);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0u) != 0x80u) return false;
      point = point << 6 | (next & 0x3fu);
    }
    const std::uint32_t lowest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (point < lowest || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff) || point <= 0x9f) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string shown = printableText(text);
  require(printableUtf8(shown), "a control character or a byte that is no UTF-8 printed");
  if (printableUtf8(text)) require(shown == text, "a printable text changed");
  return 0;
}
