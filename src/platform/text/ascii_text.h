// Plain ASCII text: blanks, letter case and trimming, for the file names, number
// items and text files that the program and its converter read. Bytes of 128 and
// above are never letters or blanks here: they pass unchanged.
#pragma once

#include <string>
#include <string_view>

// A blank or a tab.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }

constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = upperAscii(c);
  return upper;
}

inline std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = lowerAscii(c);
  return lower;
}

// The text without the blanks at either end.
constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A text quoted in a message: cut to a readable length (40 bytes and "..."), with
// every byte that is no printable ASCII shown as "?", so that a number item of
// megabytes or a line of binary gives one short line.
inline std::string quotedExcerpt(std::string_view text) {
  constexpr std::size_t longest = 40;
  std::string shown;
  for (char c : text.substr(0, longest)) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 32 || byte >= 127 ? '?' : c;
  }
  if (text.size() > longest) shown += "...";
  return "\"" + shown + "\"";
}
