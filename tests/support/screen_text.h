// Reads text back off the graphics screen by matching 8 x 8 cells against the font.
#pragma once

#include <string>

// What a cell reads as when it matches no printable character.
constexpr char unreadableCell = '\x01';

// True when the cell at text row `row`, column `column` (both from 1) shows `c` as
// the text services draw it: the glyph's pixels in `foreground`, the rest 0.
bool cellShows(int row, int column, char c, int foreground);

// The `length` characters from text row `row`, column `column`, as drawn in
// `foreground` (which must not be 0, or every glyph would look like a blank): a
// cell in another attribute, or one that holds no glyph, reads as unreadableCell.
std::string screenText(int row, int column, int length, int foreground);

// The same cells read in whatever attribute they are drawn: '?' for a cell that
// holds no glyph.
std::string screenText(int row, int column, int length);

// The one attribute that the glyph pixels of those cells have; -1 when they have
// none, -2 when they differ.
int inkAttribute(int row, int column, int length);

// The edit screen's readouts as they read: the position readout's nine columns from
// row 2, column 30 ("X=" and the column at column 30, "Y=" and the row at column
// 35, both 1-based), and a value's number text in the five columns of the cell and
// draw-attribute readouts.
std::string positionReadoutText(int x, int y);
std::string readoutNumberText(int value);
