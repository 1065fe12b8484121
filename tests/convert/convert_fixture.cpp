// The converter's test fixture.
#include "convert_fixture.h"

std::string failureOf(const std::function<void()>& command) {
  try {
    // Only ConvertFailure becomes text; another exception passes through to the test.
    command();
  } catch (const ConvertFailure& failure) {
    return failureText(failure);
  }
  return "";
}

std::string sprBytes(const SpriteCells& sprite) {
  std::string bytes = {static_cast<char>(sprite.width), static_cast<char>(sprite.height)};
  // Rows 1 2 and 3 4 give 2, 2, 1, 3, 2, 4.
  for (int x = 0; x < sprite.width; ++x) {
    for (int y = 0; y < sprite.height; ++y) bytes += static_cast<char>(sprite.at(x, y));
  }
  return bytes;
}
