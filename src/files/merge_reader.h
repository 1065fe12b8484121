// Reading a merge file back: the DATA statements of a file that the editor wrote
// and a person may have edited since.
#pragma once

#include <cstdint>
#include <string_view>

#include "files/sprite_cells.h"

struct MergeFileContent {
  SpriteCells sprite;
  std::int32_t count = 0;      // the first DATA value: the words after it, less one
  int countLine = 0;           // the line it stands on
  bool countAsWritten = false; // the count the editor writes for a sprite of this size
};

// The sprite of a merge file's text. Lines may end in CR LF, LF or CR; `DATA` and
// `REM` in any case; blanks and tabs around the values; comment lines (' or REM)
// and empty lines anywhere, and a comment after the values; a line number before a
// statement; the closing line missing; a Ctrl-Z ends the text. Throws FormatError
// with the line for anything else: a line that is neither DATA nor a comment, a
// value that is no number or does not fit a 32-bit word, more or fewer words than
// the count gives, a header width that is not a multiple of 8, an empty sprite or
// one larger than the editor's, words too few for the header's block.
MergeFileContent readMergeFile(std::string_view text);

// True when `text` holds a DATA statement: what tells a merge file from other bytes.
bool looksLikeMergeFile(std::string_view text);
