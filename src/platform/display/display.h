// Display services: the 320 x 200 graphics screen of 256 attributes with its 40 x 25
// text grid, the 80 x 25 text screen, and the drawing operations over them.
//
// The screen is plain memory: a picture of attributes plus a palette of 6-bit
// levels. Hosts only show it: the display keeps the frame shown and hands them
// what changed in it (presentIfChanged, takeFrameChanges). Coordinates are signed
// 16-bit values in the program's terms; anything off the screen is clipped. Errors
// are raised through raiseError (errors.h) with the codes given.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int graphicsColumns = 40;
constexpr int textColumns = 80;
constexpr int textRows = 25;
// Text rows 1..24 form the text area in which line ends advance and scroll; a
// character cell is 8 x 8 pixels.
constexpr int textAreaRows = 24;
constexpr int cellSize = 8;
// The display's refresh period: polls while a Shift key is held are paced to it,
// and a frame handed to a host waits no longer than it to be shown.
constexpr double refreshMs = 1000.0 / 60.0;

struct PaletteEntry {
  std::uint8_t red, green, blue;  // 6-bit levels, 0..63
  bool operator==(const PaletteEntry&) const = default;
};

// A 6-bit palette level (0..63, more counts as 63) on the 8-bit scale: v * 255 / 63,
// rounded; for the hosts and the picture files.
constexpr std::uint8_t eightBitLevel(int sixBit) {
  const int v = sixBit < 0 ? 0 : (sixBit > 63 ? 63 : sixBit);
  return static_cast<std::uint8_t>((v * 255 + 31) / 63);
}
using Palette = std::array<PaletteEntry, 256>;

enum class ScreenMode { none, graphics, text };

struct TextCursor {
  int row, column;  // from 1; column may stand one beyond the last column
};
struct Point {
  int x, y;
};

// --- Operations -------------------------------------------------------------

void setGraphicsMode();   // 5 when no 256-colour display; the screen is then as it was
void setTextMode();
void clearScreen();
void setForeground(int attribute);                    // 5 outside 0..255
void setPaletteEntry(int attribute, std::int32_t colour);  // 5 for a bad encoding
// A colour in the encoding of setPaletteEntry, red + 256 * green + 65536 * blue
// with levels 0..63: true and its entry, or false for any other value (-1 too).
bool decodeColour(std::int32_t colour, PaletteEntry& entry);
std::int32_t encodeColour(const PaletteEntry& entry);

// Drawing; without an attribute the foreground is used; a given attribute is
// taken modulo 256 and does not change the foreground. 5 on the text screen.
void drawLine(int x1, int y1, int x2, int y2);
void drawLine(int x1, int y1, int x2, int y2, int attribute);
void drawBox(int x1, int y1, int x2, int y2);
void drawBox(int x1, int y1, int x2, int y2, int attribute);
void fillBox(int x1, int y1, int x2, int y2);
void fillBox(int x1, int y1, int x2, int y2, int attribute);
void setPixel(int x, int y);
void setPixel(int x, int y, int attribute);
void drawMacro(std::string_view commands);  // 5 for a letter that is not a move
void floodFill(int dx, int dy);             // seed = graphics cursor + (dx, dy)

void moveTextCursor(int row, int column);  // 5 outside the screen's rows and columns
void printText(std::string_view text, bool endLine);
void printNumber(std::int32_t value, bool endLine);

// Copies the rectangle with corners (x1, y1)-(x2, y2), both included, into
// `buffer` as an ImageBlock (image_block.h); 5 when it does not fit.
void captureBlock(int x1, int y1, int x2, int y2, std::span<std::uint8_t> buffer);

// numberText, the text printNumber prints, is in platform/text/number_text.h.

// --- State, for the services, the hosts and the tests -------------------------

ScreenMode screenMode();
// The columns of the screen that text goes to: 40 on the graphics screen, 80 on the
// text screen (and before the first mode switch, when text goes to the terminal).
int textColumnCount();
int foreground();
TextCursor textCursor();
Point graphicsCursor();
namespace display {
const Palette& palette();
}  // namespace display
const Palette& defaultPalette();
const std::uint8_t* screenPixels();  // 320 x 200, row after row
std::uint8_t pixelAt(int x, int y);
// The 80 x 25 text screen's characters, row after row (what the text mode shows).
const std::array<char, textColumns * textRows>& textScreen();
// The 8 x 8 PC font: 8 bytes per code, top row first, bit 7 the leftmost pixel.
const std::array<std::uint8_t, 256 * 8>& font8x8();

// Raw pixel write, no clipping or attribute rules: for services that draw on the
// screen outside the drawing operations (the input line's cursor). x, y on screen.
void writePixel(int x, int y, std::uint8_t attribute);

// Counts every change of the picture or the palette, so that a poll can tell
// whether anything was drawn since the last one.
std::uint64_t displayChangeCount();

// Tells the host (Host::present) when the picture or the palette differs from the
// frame shown. Called when the program looks for input or waits.
void presentIfChanged();
// Forgets the frame shown, so that the next presentIfChanged presents and the host
// is given the whole picture (a newly opened screen).
void invalidatePresent();

// --- The frame shown, for the hosts -------------------------------------------

// Rows top..bottom-1 of the frame, columns left..right-1.
struct RowBand {
  int left, top, right, bottom;
  bool operator==(const RowBand&) const = default;
};
// The most bands of changed rows that one frame's changes are given in.
constexpr int maxRowBands = 8;
// A palette entry in 8-bit levels (eightBitLevel), as hosts show it.
struct Colour {
  std::uint8_t red, green, blue;
  bool operator==(const Colour&) const = default;
};
using ColourTable = std::array<Colour, 256>;

// What changed in the frame shown. Only changed rows, as bands of adjacent rows,
// each as wide as its changed columns, top to bottom; bands beyond the last one
// allowed join it. New colours (a new palette, or a first frame) come with one band
// of the whole picture. No band: nothing to send.
struct FrameChanges {
  std::span<const RowBand> bands;
  bool coloursChanged = false;
};
// Makes the frame shown the picture and the palette as they stand and returns what
// changed in it; a host calls it when it shows the frame that present announced.
FrameChanges takeFrameChanges();
// The frame shown: 320 x 200 attributes, row after row, and the colour of each.
const std::uint8_t* shownFrame();
const ColourTable& shownColours();

// Puts the display state back to its state before the first mode switch (tests).
void resetDisplay();

// The inline fast paths of fillBox and setPixel, and the state they draw on.
#include "platform/display/display_fast_paths.h"
#include "platform/text/number_text.h"
