// The number text of a value, as the screen and the files both write it: a blank or
// "-", the digits, one trailing blank.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

inline std::string numberText(std::int32_t value) {
  std::array<char, 16> digits{};
  const std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), magnitude).ptr;
  std::string text(1, value < 0 ? '-' : ' ');
  text.append(digits.data(), end);
  text += ' ';
  return text;
}
