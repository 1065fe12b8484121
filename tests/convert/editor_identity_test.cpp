// The converter's SPR and merge files are the editor's own, byte for byte: files
// saved through the real save dialog beside the converter's for the same cells;
// and the whole program's F2 save, converted to PNG, against the editor's preview.
#include <gtest/gtest.h>

#include <cstring>

#include <png.h>

#include "convert/commands.h"
#include "convert/palette_formats.h"
#include "convert/png_codec.h"
#include "headless_run/headless_run.h"
#include "hosts/headless/headless_host.h"
#include "platform/display/display.h"
#include "sprite/editor_state.h"
#include "support/dialog_fixture.h"

namespace {

// A selection that is not square and whose 7 x 3 = 21 cells are no multiple of 4,
// so that the count rounds and the last word holds padding.
constexpr int left = 2, top = 3, right = 9, bottom = 6;

class EditorIdentityTest : public DialogTest {
 protected:
  std::string at(const std::string& name) const { return (root_ / name).string(); }
  // The grid's cells in the rectangle, as the converter's input.
  static SpriteCells gridCells(int l, int t, int r, int b) {
    SpriteCells cells(r - l, b - t);
    for (int y = t; y < b; ++y) {
      for (int x = l; x < r; ++x) cells.at(x - l, y - t) = static_cast<std::uint8_t>(editor.spriteGrid.at(x, y));
    }
    return cells;
  }
};

TEST_F(EditorIdentityTest, ConverterFilesAreTheSaveDialogsForTheSameCells) {
  paint({{left, top, 255}, {right - 1, bottom - 1, 128}, {left + 1, top, 10}, {left + 2, top, 13}, {left + 3, top, 26}});
  run(Script().save(keys::f6, "id", left, top, right, bottom));
  run(Script().save(keys::f5, "id.bas", left, top, right, bottom));
  ASSERT_TRUE(raisedCodes.empty());
  const std::string editorSpr = fileText("ID.SPR");
  const std::string editorMerge = fileText("ID.BAS");
  ASSERT_EQ(editorSpr.size(), 2u + 21);

  // The same cells as an indexed PNG, and the whole grid for --selection.
  writeRootFile("cells.png", pngOfSprite(gridCells(left, top, right, bottom), defaultPalette(), 1, std::nullopt));
  writeRootFile("grid.png", pngOfSprite(gridCells(0, 0, 32, 32), defaultPalette(), 1, std::nullopt));
  SpriteOptions selected;
  selected.selection = CellRectangle{left, top, right - left, bottom - top};

  struct IdentityCase {
    const char* name;
    std::string in;
    SpriteOptions options;
  };
  const std::vector<IdentityCase> cases = {
      {"from an indexed PNG of the cells", "cells.png", {}},
      {"from the whole grid's PNG with --selection", "grid.png", selected},
      {"from the editor's SPR file", "ID.SPR", {}},
      {"from the editor's merge file", "ID.BAS", {}},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.name);
    convertToSpr(at(c.in), at("out.spr"), c.options);
    convertToMerge(at(c.in), at("out.bas"), c.options);
    EXPECT_EQ(fileText("out.spr"), editorSpr);
    EXPECT_EQ(fileText("out.bas"), editorMerge);
  }
  EXPECT_TRUE(raisedCodes.empty());
}

// The picture of a PNG file: indices and the colour map in 8-bit levels.
struct Decoded {
  unsigned width = 0, height = 0;
  std::vector<std::uint8_t> indices, colourMap;
};

Decoded decodeIndexed(const std::string& bytes) {
  Decoded d;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return d;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  d.width = image.width;
  d.height = image.height;
  d.indices.resize(static_cast<std::size_t>(image.width) * image.height);
  d.colourMap.resize(3 * 256);
  if (!png_image_finish_read(&image, nullptr, d.indices.data(), 0, d.colourMap.data())) d.width = 0;
  png_image_free(&image);
  return d;
}

TEST_F(EditorIdentityTest, WholeProgramSaveAsPngMatchesThePreviewPixelForPixel) {
  // A PALETTE file that redefines entries the selection uses; (7x + 11y + 1) mod 256
  // is the start pattern: cell (3, 5) = 77, (4, 5) = 84, (3, 6) = 88.
  writeRootFile("PALETTE", "77 63\r\n84,4128768\r\n88 " + std::to_string(10 + 256 * 20 + 65536 * 30) + "\r\n");
  constexpr int l = 3, t = 5, r = 12, b = 9;
  runOnHeadlessHost(host_, Script().save(keys::f6, "art", l, t, r, b).save(keys::f5, "art.bas", l, t, r, b));
  ASSERT_EQ(display::palette()[77], (PaletteEntry{63, 0, 0}));
  ASSERT_EQ(pixelAt(195 + 3, 1 + 5), 77);  // the start pattern stands in the preview
  ASSERT_TRUE(writeScreenPng(at("screen.png")));
  const Decoded screen = decodeIndexed(fileText("screen.png"));
  ASSERT_EQ(screen.width, 320u);

  PngOptions options;
  options.palette = at("PALETTE");
  for (const char* saved : {"ART.SPR", "ART.BAS"}) {
    SCOPED_TRACE(saved);
    convertToPng(at(saved), at("art.png"), options);
    const Decoded art = decodeIndexed(fileText("art.png"));
    ASSERT_EQ(art.width, static_cast<unsigned>(r - l));
    ASSERT_EQ(art.height, static_cast<unsigned>(b - t));
    int differing = 0;
    for (int y = 0; y < b - t; ++y) {
      for (int x = 0; x < r - l; ++x) {
        // The preview shows cell (x, y) of the grid at (195 + x, 1 + y).
        const int px = 195 + l + x, py = 1 + t + y;
        const std::uint8_t attribute = pixelAt(px, py);
        const std::uint8_t index = art.indices[static_cast<std::size_t>(y * (r - l) + x)];
        const std::uint8_t* colour = &art.colourMap[3u * index];
        const std::uint8_t shownIndex = screen.indices[static_cast<std::size_t>(py * 320 + px)];
        const std::uint8_t* shown = &screen.colourMap[3u * shownIndex];
        if (index != attribute || std::memcmp(colour, shown, 3) != 0) ++differing;
      }
    }
    EXPECT_EQ(differing, 0);
    // The redefined entry in the PNG's palette: 63 red is 255.
    EXPECT_EQ(art.colourMap[3 * 77], 255);
    EXPECT_EQ(art.colourMap[3 * 88 + 2], eightBitLevel(30));
  }
}

}  // namespace
