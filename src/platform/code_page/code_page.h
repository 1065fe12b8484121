// Code page 437, the PC's character set, against Unicode: typed text (UTF-8 from a
// host) to the program's characters, the program's text for a host that shows
// Unicode, and names on disk, kept in UTF-8 so that they read as typed elsewhere.
#pragma once

#include <string>
#include <string_view>

// The code page 437 character for a Unicode code point, or 0 when it has none
// (control characters included: typed text gives only printable characters). Greek
// small beta shares sharp s's place, E1.
unsigned char cp437For(char32_t codePoint);
// Typed UTF-8 text as code page 437 characters; characters without a place are dropped.
std::string cp437FromUtf8(std::string_view utf8);
// The same for text that must arrive whole (a name given by a host): control
// characters kept as their codes, and false, with the first character the code page
// lacks in `missing` (its UTF-8, or the broken bytes), when there is one.
bool cp437FromUtf8Whole(std::string_view utf8, std::string& text, std::string& missing);

// A character in upper case, as names are taken: the ASCII letters, and those
// accented letters whose capital the code page has too (ç ü é ä å æ ö ñ become
// Ç Ü É Ä Å Æ Ö Ñ); every other character stays as it is.
unsigned char upperCaseCp437(unsigned char c);

// Code page 437 text as UTF-8: bytes below 128 as they are (control characters
// included), each character from 128 on as the UTF-8 of its Unicode character; so
// a name is stored on disk.
std::string utf8FromCp437(std::string_view text);
// A name on disk as the program's characters: its UTF-8 decoded, when all of it is
// valid UTF-8 of characters that code page 437 has (below 128 taken as they are);
// otherwise its bytes as they are (a name written by something else).
std::string cp437FromName(std::string_view name);
