// Small text helpers of the converter.
#include "convert/text_helpers.h"

#include <cstdio>

namespace {

std::string hexEscape(const char* format, unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The length of the valid UTF-8 sequence at the start of `text`, with its code
// point; 0 when the first byte starts none.
std::size_t utf8Sequence(std::string_view text, std::uint32_t& codePoint) {
  // Unsigned, so that bytes from 0x80 up compare as such where char is signed. The text must not
  // be empty, as byte 0 is read at once.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  std::uint32_t lowest = 0;
  // 0xc0 and 0xc1 are left out because they could only begin an overlong form of a character below
  // 0x80.
  if (first >= 0xc2 && first <= 0xdf) {
    length = 2, codePoint = first & 0x1fu, lowest = 0x80;
  } else if (first >= 0xe0 && first <= 0xef) {
    length = 3, codePoint = first & 0x0fu, lowest = 0x800;
  } else if (first >= 0xf0 && first <= 0xf4) {
    length = 4, codePoint = first & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0u) != 0x80u) return 0;
    // Each following byte adds six bits: c3 a9 gives 3, then 3 x 64 + 0x29 = 0xe9.
    codePoint = codePoint << 6 | (byte(i) & 0x3fu);
  }
  const bool surrogate = codePoint >= 0xd800 && codePoint <= 0xdfff;
  // `lowest` turns away overlong forms: e0 80 80 decodes to 0, below 0x800.
  return codePoint < lowest || codePoint > 0x10ffff || surrogate ? 0 : length;
}

bool isShellSafe(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_./-+,:@%=").find(c) != std::string_view::npos;
}

}  // namespace

// The view points into `bytes` and copies nothing, so the bytes must outlive it.
std::string_view textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string countText(long count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

std::string printableText(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const auto first = static_cast<unsigned char>(text.front());
    if (first < 0x80) {
      shown += first < 0x20 || first == 0x7f ? hexEscape("\\x%02x", first) : std::string(1, text.front());
      text.remove_prefix(1);
      continue;
    }
    std::uint32_t codePoint = 0;
    const std::size_t length = utf8Sequence(text, codePoint);
    if (length == 0) {
      shown += hexEscape("\\x%02x", first);
      // Only one byte is dropped, so that a valid character right after a bad byte is still found.
      text.remove_prefix(1);
    } else {
      shown += codePoint <= 0x9f ? hexEscape("\\u%04x", codePoint) : std::string(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return shown;
}

std::string shellWord(std::string_view name) {
  // A name that starts with "-" would be taken for an option; "-" alone is
  // standard input.
  const std::string path = name.size() > 1 && name.front() == '-' ? "./" + std::string(name) : std::string(name);
  // An empty name counts as unsafe and comes out as '', which the shell keeps as a word.
  bool safe = !path.empty();
  for (char c : path) safe = safe && isShellSafe(c);
  if (safe) return path;
  std::string word = "'";
  // A quote closes the quoted part, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}
