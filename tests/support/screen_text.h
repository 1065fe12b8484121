// Reads text back off the graphics screen by matching 8 x 8 cells against the font.
#pragma once

#include <string>

// What a cell reads as when it matches no printable character.
constexpr char unreadableCell = '\x01';

// True when the cell at text row `row`, column `column` (both from 1) shows `c` as
// the text services draw it: the glyph's pixels in `foreground`, the rest 0.
bool cellShows(int row, int column, char c, int foreground);

// The `length` characters from text row `row`, column `column`, as drawn in
// `foreground` (which must not be 0, or every glyph would look like a blank).
std::string screenText(int row, int column, int length, int foreground);
