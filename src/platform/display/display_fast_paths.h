// The display's state and picture, and the inline fast paths of fillBox and setPixel.
//
// A repaint of the edit screen makes about a thousand 5 x 5 boxes and as many pixels.
// Inline at the caller, the common call (graphics screen, the whole box on the screen)
// becomes a few compares and plain stores: the box's width and height fold to
// constants and its rows to one or two stores each. Every other call (clipping,
// corners in the other order, the text screen's error) goes out of line to
// drawing.cpp, which draws the same pixels the same way. Included by display.h after
// its declarations; nothing here is for other modules to call directly.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace display {

// The small fields first, together on one cache line. The picture is an object of
// its own, so that the compiler knows that no pixel store changes the mode: in a run
// of drawing calls it need not read the mode again after each one.
struct State {
  ScreenMode mode = ScreenMode::none;
  int foreground = 7;
  TextCursor text{1, 1};
  Point cursor{screenWidth / 2, screenHeight / 2};
  // Drawing only marks the picture changed (a plain store, cheap on every call);
  // displayChangeCount turns the mark into a step of the count when asked.
  bool changed = false;
  std::uint64_t changes = 0;
  Palette palette = defaultPalette();
  std::array<char, textColumns * textRows> textModel = blankTextModel();

  static std::array<char, textColumns * textRows> blankTextModel() {
    std::array<char, textColumns * textRows> blank;
    blank.fill(' ');
    return blank;
  }
};

extern State state;

// The picture: 320 x 200 attributes, row after row.
using Picture = std::array<std::uint8_t, screenWidth * screenHeight>;
alignas(64) extern Picture picture;

inline std::uint8_t* pixelRow(int y) { return picture.data() + y * screenWidth; }

// A load and a branch always taken the same way rather than a store on every call:
// in a run of drawing calls the mark is set already, and stores are what a run of
// small boxes is made of.
inline void noteChange() {
  if (!state.changed) state.changed = true;
}

// The graphics cursor, as one eight-byte store rather than two.
static_assert(sizeof(Point) == sizeof(std::uint64_t));
inline void moveCursor(int x, int y) {
  // The builtin behind std::bit_cast, which the web build's C++ library lacks.
  const auto packed = __builtin_bit_cast(std::uint64_t, Point{x, y});
  std::memcpy(&state.cursor, &packed, sizeof packed);
}

// True when first..last is a non-empty span within 0..limit-1. Plain signed compares,
// which fold away where the caller's coordinates are known to lie on the screen.
inline bool spanOnScreen(int first, int last, int limit) { return 0 <= first && first <= last && last < limit; }

// The attribute in each byte of a word. The empty asm hides from the compiler that
// the bytes of the word are the attribute itself: every store of a row then takes
// its bytes from the word, and the stores of one row stay side by side rather than
// the one-byte stores of all rows being moved ahead of the rest. The processor writes
// neighbouring stores to one cache line together, and a row of small boxes in
// attributes that change from box to box goes a good deal faster for it.
inline std::uint64_t repeated(std::uint8_t attribute) {
  std::uint64_t eight = 0x0101010101010101ull * attribute;
  asm("" : "+r"(eight));
  return eight;
}

// `count` bytes of `eight` from `at` on, as stores of 8, 4, 2 and 1 bytes that do not
// overlap (overlapping stores are slow to write).
template <int count>
inline void storeRepeated(std::uint8_t* at, std::uint64_t eight) {
  if constexpr (count >= 8) {
    std::memcpy(at, &eight, 8);
    storeRepeated<count - 8>(at + 8, eight);
  } else if constexpr (count >= 4) {
    const auto four = static_cast<std::uint32_t>(eight);
    std::memcpy(at, &four, 4);
    storeRepeated<count - 4>(at + 4, eight);
  } else if constexpr (count >= 2) {
    const auto two = static_cast<std::uint16_t>(eight);
    std::memcpy(at, &two, 2);
    storeRepeated<count - 2>(at + 2, eight);
  } else if constexpr (count == 1) {
    *at = static_cast<std::uint8_t>(eight);
  }
}

// Fills rows of a compile-time width of up to eight pixels (five: four and one). The
// first eight rows are a loop of fixed length, which the compiler unrolls early: with
// the height known at the caller a box is then straight-line code, through which the
// compiler carries what it knows of the mode into the next drawing call.
template <int width>
[[gnu::always_inline]] inline void fillRowsOf(std::uint8_t* row, int rows, std::uint8_t attribute) {
  const std::uint64_t eight = repeated(attribute);
#pragma GCC unroll 8
  for (int i = 0; i < 8; ++i, row += screenWidth) {
    if (i == rows) return;
    storeRepeated<width>(row, eight);
  }
  for (int i = 8; i < rows; ++i, row += screenWidth) storeRepeated<width>(row, eight);
}

// Fills `rows` rows of `width` pixels from `first` down. Narrow rows are stored
// directly rather than through a memset call per row (and two overlapping eight-byte
// stores up to 16 pixels); a box as wide as the screen is one block.
// Always inline: at a caller that knows the width, all but one case falls away. The
// cases are kept this few on purpose: with a case for every width to 16 the compiler
// turns the switch into a table before it knows the width, and a 5 x 5 box loses its
// straight-line stores (F6 then takes twice as long).
[[gnu::always_inline]] inline void fillRows(std::uint8_t* first, int rows, int width, std::uint8_t attribute) {
  switch (width) {
    case 1: return fillRowsOf<1>(first, rows, attribute);
    case 2: return fillRowsOf<2>(first, rows, attribute);
    case 3: return fillRowsOf<3>(first, rows, attribute);
    case 4: return fillRowsOf<4>(first, rows, attribute);
    case 5: return fillRowsOf<5>(first, rows, attribute);
    case 6: return fillRowsOf<6>(first, rows, attribute);
    case 7: return fillRowsOf<7>(first, rows, attribute);
    case 8: return fillRowsOf<8>(first, rows, attribute);
    case screenWidth:
      std::memset(first, attribute, static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(rows));
      return;
    default: break;
  }
  if (width <= 16) {
    const std::uint64_t eight = repeated(attribute);
    for (int i = 0; i < rows; ++i, first += screenWidth) {
      std::memcpy(first, &eight, 8);
      std::memcpy(first + width - 8, &eight, 8);
    }
    return;
  }
  for (int i = 0; i < rows; ++i, first += screenWidth) std::memset(first, attribute, static_cast<std::size_t>(width));
}

// The whole operations, for every case the fast paths leave out (drawing.cpp). Cold,
// so that the compiler keeps them and what they need apart from a caller's hot loop.
[[gnu::cold]] void fillBoxOutOfLine(int x1, int y1, int x2, int y2, int attribute);
[[gnu::cold]] void setPixelOutOfLine(int x, int y, int attribute);

}  // namespace display

inline void fillBox(int x1, int y1, int x2, int y2, int attribute) {
  using display::state;
  if (state.mode == ScreenMode::graphics && display::spanOnScreen(x1, x2, screenWidth) &&
      display::spanOnScreen(y1, y2, screenHeight)) {
    display::moveCursor(x2, y2);
    display::noteChange();
    display::fillRows(display::pixelRow(y1) + x1, y2 - y1 + 1, x2 - x1 + 1, static_cast<std::uint8_t>(attribute));
    return;
  }
  display::fillBoxOutOfLine(x1, y1, x2, y2, attribute);
}
inline void fillBox(int x1, int y1, int x2, int y2) { fillBox(x1, y1, x2, y2, display::state.foreground); }

inline void setPixel(int x, int y, int attribute) {
  using display::state;
  if (state.mode == ScreenMode::graphics && display::spanOnScreen(x, x, screenWidth) &&
      display::spanOnScreen(y, y, screenHeight)) {
    display::pixelRow(y)[x] = static_cast<std::uint8_t>(attribute);
    display::noteChange();
    display::moveCursor(x, y);
    return;
  }
  display::setPixelOutOfLine(x, y, attribute);
}
inline void setPixel(int x, int y) { setPixel(x, y, display::state.foreground); }
