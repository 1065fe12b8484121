// Text files as Linux editors write them: the same lines with line feeds alone.
#include "support/line_ends.h"

std::string withLineFeedsAlone(std::string_view crLfText) {
  std::string text;
  for (std::size_t i = 0; i < crLfText.size(); ++i) {
    if (crLfText[i] == '\r' && i + 1 < crLfText.size() && crLfText[i + 1] == '\n') continue;
    text += crLfText[i];
  }
  return text;
}
