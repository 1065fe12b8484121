// The display suites' shared parts: the reference data files, picture checks and the
// fixture that starts each test on the graphics screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

// --- The reference data files ---------------------------------------------------

inline std::filesystem::path referenceDataFile(const char* name) { return std::filesystem::path(VARNOKE_TEST_DATA) / name; }

// Lines of "index v1 .. vN" (decimal or hex values), comments and blank lines skipped.
inline std::map<int, std::vector<int>> readDataTable(const std::filesystem::path& path, int base) {
  std::map<int, std::vector<int>> table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = 0;
    fields >> index;
    std::vector<int> values;
    std::string value;
    while (fields >> value) values.push_back(std::stoi(value, nullptr, base));
    table[index] = values;
  }
  return table;
}

// --- Picture helpers --------------------------------------------------------------

inline int countPixels(std::uint8_t attribute, int left = 0, int top = 0, int right = screenWidth - 1,
                int bottom = screenHeight - 1) {
  int count = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) count += pixelAt(x, y) == attribute;
  return count;
}

struct RowSpan {
  int y, left, right;
};

// Every pixel inside the spans holds `inside`, every other pixel `outside`.
inline void expectShape(const std::vector<RowSpan>& shape, std::uint8_t inside, std::uint8_t outside) {
  int wrong = 0;
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      bool in = false;
      for (const RowSpan& s : shape) in = in || (s.y == y && x >= s.left && x <= s.right);
      const std::uint8_t want = in ? inside : outside;
      if (pixelAt(x, y) != want && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int{pixelAt(x, y)} << ", expected "
                      << int{want};
    }
  }
  if (wrong > 0) ADD_FAILURE() << wrong << " pixels differ; the screen is in " << writeFailedScreen();
}

// The cell at text row `row`, column `column` shows `code` in `ink` on attribute 0.
inline void expectCell(int row, int column, unsigned char code, std::uint8_t ink,
                const std::array<std::uint8_t, 8>& glyph) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = glyph[y] & (0x80 >> x);
      const int px = 8 * (column - 1) + x, py = 8 * (row - 1) + y;
      ASSERT_EQ(pixelAt(px, py), set ? ink : 0)
          << "character " << int{code} << " at row " << row << " column " << column << ", pixel (" << x << ", "
          << y << ") of the cell";
    }
  }
}

inline std::array<std::uint8_t, 8> tableGlyph(unsigned char code) {
  std::array<std::uint8_t, 8> glyph{};
  for (int i = 0; i < 8; ++i) glyph[i] = font8x8()[code * 8 + i];
  return glyph;
}

inline void expectCellShows(int row, int column, char c, std::uint8_t ink) {
  expectCell(row, column, static_cast<unsigned char>(c), ink, tableGlyph(static_cast<unsigned char>(c)));
}

// Every pixel of the cell holds `attribute`.
inline bool cellIsSolid(int row, int column, std::uint8_t attribute) {
  return countPixels(attribute, 8 * (column - 1), 8 * (row - 1), 8 * column - 1, 8 * row - 1) == 64;
}

// A text of `length` distinct printable characters.
inline std::string sampleText(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

class Display : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setErrorHandler(recordAndReply);
    setGraphicsMode();
  }

  // The background the tests draw on, so that untouched cells are told from erased ones.
  void paintBackground(int attribute = 8) { fillBox(0, 0, screenWidth - 1, screenHeight - 1, attribute); }
};
