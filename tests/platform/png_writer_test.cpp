// Tests of the headless host's PNG writer: the picture as an indexed PNG whose
// pixel values are the attributes and whose palette is the current one.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/display/display.h"
#include "support/headless_test.h"

namespace {

using ScreenPng = HeadlessTest;

// The whole file as bytes, unchanged by text translation. A file that cannot be opened gives an
// empty vector, which the size check in the test then catches.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ScreenPng, ScreenPngHoldsTheAttributesAndThePaletteInEightBitLevels) {
  setGraphicsMode();
  setPixel(0, 0, 15);     // white: 63 → 255
  setPixel(319, 0, 8);    // dark grey: 21 → 85
  // One number packs three levels of 0 to 63: red in the low byte, green times 256, blue times
  // 65536. The expected bytes follow level * 4 + level / 16, so 62 gives 248 + 3 = 251.
  setPaletteEntry(1, 1 + 256 * 32 + 65536 * 62);
  setPixel(5, 199, 1);    // 1 → 4, 32 → 130, 62 → 251
  const std::string path = ::testing::TempDir() + "varnoke_screen.png";
  ASSERT_TRUE(writeScreenPng(path));
  const std::vector<std::uint8_t> file = readFile(path);
  std::remove(path.c_str());
  // IHDR: 320 x 200, 8 bits, colour type 3 (indexed).
  ASSERT_GT(file.size(), 33u);
  // The 8 signature bytes and a 4-byte length come before the chunk type at 12. Width and height
  // fill 16 to 23, which puts the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
  EXPECT_EQ(file[24], 8);
  EXPECT_EQ(file[25], 3);

  png_image image;
  // libpng's simplified reader requires a zeroed structure with its version set before the first
  // call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
  ASSERT_EQ(image.width, 320u);
  ASSERT_EQ(image.height, 200u);
  // With a colour-map format the read yields one index byte per pixel plus three bytes per palette
  // entry, so attributes and colours can be checked apart.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<std::uint8_t> indices(320 * 200);
  std::vector<std::uint8_t> colourMap(3 * 256);
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, indices.data(), 0, colourMap.data()));
  png_image_free(&image);
  const auto at = [&](int x, int y) { return indices[static_cast<std::size_t>(y * 320 + x)]; };
  const auto rgb = [&](int x, int y) {
    const std::size_t i = 3u * at(x, y);
    return std::vector<int>{colourMap[i], colourMap[i + 1], colourMap[i + 2]};
  };
  EXPECT_EQ(at(0, 0), 15);
  EXPECT_EQ(at(5, 199), 1);
  EXPECT_EQ(at(1, 0), 0);
  EXPECT_EQ(rgb(0, 0), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(rgb(319, 0), (std::vector<int>{85, 85, 85}));
  EXPECT_EQ(rgb(5, 199), (std::vector<int>{4, 130, 251}));
  EXPECT_EQ(rgb(1, 0), (std::vector<int>{0, 0, 0}));
}

}  // namespace
