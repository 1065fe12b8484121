// Tests of the headless host's PNG writer: the picture through the palette as an
// RGB PNG file of stored blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/headless/headless_host.h"
#include "support/headless_test.h"

namespace {

using ScreenPng = HeadlessTest;

std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

TEST_F(ScreenPng, ScreenPngHoldsThePictureThroughThePaletteInStoredBlocks) {
  setGraphicsMode();
  setPixel(0, 0, 15);     // white: 63 → 255
  setPixel(319, 0, 8);    // dark grey: 21 → 85
  setPaletteEntry(1, 1 + 256 * 32 + 65536 * 62);
  setPixel(5, 199, 1);    // 1 → 4, 32 → 130, 62 → 251
  const std::string path = ::testing::TempDir() + "varnoke_screen.png";
  ASSERT_TRUE(writeScreenPng(path));
  const std::vector<std::uint8_t> png = readFile(path);
  std::remove(path.c_str());

  const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GT(png.size(), 8u + 25 + 12);
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), png.begin()));
  // IHDR: 320 x 200, 8 bits, colour type 2 (RGB), no interlace.
  EXPECT_EQ(bigEndian32(png, 8), 13u);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(bigEndian32(png, 16), 320u);
  EXPECT_EQ(bigEndian32(png, 20), 200u);
  EXPECT_EQ(std::vector<std::uint8_t>(png.begin() + 24, png.begin() + 29), (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
  // IEND, whose CRC is the same in every PNG file.
  const std::vector<std::uint8_t> iend = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_TRUE(std::equal(iend.begin(), iend.end(), png.end() - 12));

  // IDAT: a zlib stream of stored blocks holding the rows, each after filter byte 0.
  const std::size_t idat = 8 + 25;
  ASSERT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
  const std::size_t end = idat + 8 + bigEndian32(png, idat);
  std::size_t at = idat + 8 + 2;
  std::vector<std::uint8_t> raw;
  bool last = false;
  while (!last) {
    ASSERT_LT(at + 5, end);
    last = png[at] == 1;
    const std::size_t length = png[at + 1] | (png[at + 2] << 8);
    const std::size_t inverse = png[at + 3] | (png[at + 4] << 8);
    ASSERT_EQ(length ^ inverse, 0xFFFFu);
    raw.insert(raw.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 5),
               png.begin() + static_cast<std::ptrdiff_t>(at + 5 + length));
    at += 5 + length;
  }
  EXPECT_EQ(at + 4, end);  // then the Adler-32
  ASSERT_EQ(raw.size(), 200u * (1 + 3 * 320));
  const auto rgb = [&raw](int x, int y) {
    const std::size_t i = static_cast<std::size_t>(y) * 961 + 1 + 3 * static_cast<std::size_t>(x);
    return std::vector<int>{raw[i], raw[i + 1], raw[i + 2]};
  };
  EXPECT_EQ(raw[0], 0);
  EXPECT_EQ(rgb(0, 0), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(rgb(319, 0), (std::vector<int>{85, 85, 85}));
  EXPECT_EQ(rgb(5, 199), (std::vector<int>{4, 130, 251}));
  EXPECT_EQ(rgb(1, 0), (std::vector<int>{0, 0, 0}));
}

}  // namespace
