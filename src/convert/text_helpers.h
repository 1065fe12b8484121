// Small text helpers of the converter: a file's bytes as text, counts in messages,
// and text made safe to print on a terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::string_view textOf(std::span<const std::uint8_t> bytes);

// "1 pixel", "2 pixels": the count and the thing, in the plural unless one.
std::string countText(long count, std::string_view thing);

// The text with every control character shown escaped, so that a file name that
// holds a terminal's escape sequence is printed, not obeyed: the C0 controls and
// DEL as \xHH (\n, \t and the like included), the C1 controls U+0080..U+009F as
// \u0080..\u009f, and each byte that is not part of valid UTF-8 as \xHH. Other
// UTF-8 characters pass unchanged.
std::string printableText(std::string_view text);

// The name as a shell takes it back on the converter's command line: in single
// quotes unless it holds only letters, digits and "_./-+,:@%=" (a "'" in it as
// '\''), and after "./" when it starts with "-" (but for "-", standard input).
std::string shellWord(std::string_view name);
