// Number input from files: the item rules (blanks, separators, line ends) and the
// conversion of an item to a 16-bit or 32-bit integer.
#include "platform/files/number_input.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int blank = 32;
constexpr int comma = ',';
constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;

bool endsItem(int byte) { return byte < 0 || byte == comma || byte == blank || byte == carriageReturn; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int digitValue(char c) {
  c = upperAscii(c);
  if (isDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

bool fits(double value, int bits) {
  const double low = bits == 16 ? std::numeric_limits<std::int16_t>::min()
                                : std::numeric_limits<std::int32_t>::min();
  const double high = bits == 16 ? std::numeric_limits<std::int16_t>::max()
                                 : std::numeric_limits<std::int32_t>::max();
  return value >= low && value <= high;
}

// "&H" and "&O" integers. As in BASIC, a value of up to 16 bits is a 16-bit
// integer and one of up to 32 bits a 32-bit integer, both in two's complement, so
// "&HFFFF" is -1; a larger value overflows.
int convertRadixItem(std::string_view digits, int radix, int bits, std::int32_t& value) {
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    const int digit = digitValue(c);
    if (digit >= radix) break;
    magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    if (magnitude > 0xFFFFFFFFu) return 6;
  }
  const double signedValue =
      magnitude <= 0xFFFFu ? static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude))
                           : static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (!fits(signedValue, bits)) return 6;
  value = static_cast<std::int32_t>(signedValue);
  return 0;
}

// The longest beginning of `item` that is a decimal number: sign, digits, point,
// fraction, exponent (E or D). Empty when there are no digits before the exponent.
std::string decimalPart(std::string_view item, int& significantExponent) {
  std::string text;
  std::size_t i = 0;
  if (i < item.size() && (item[i] == '+' || item[i] == '-')) text += item[i++];
  int integerDigits = 0;
  int leadingFractionZeros = 0;
  bool nonZeroSeen = false;
  bool anyDigit = false;
  for (; i < item.size() && isDigit(item[i]); ++i) {
    text += item[i];
    anyDigit = true;
    if (item[i] != '0') nonZeroSeen = true;
    if (nonZeroSeen) ++integerDigits;
  }
  if (i < item.size() && item[i] == '.') {
    text += item[i++];
    for (; i < item.size() && isDigit(item[i]); ++i) {
      text += item[i];
      anyDigit = true;
      if (item[i] != '0') nonZeroSeen = true;
      if (!nonZeroSeen) ++leadingFractionZeros;
    }
  }
  if (!anyDigit) return {};
  long exponent = 0;
  if (i < item.size() && (upperAscii(item[i]) == 'E' || upperAscii(item[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponentText = "e";
    if (j < item.size() && (item[j] == '+' || item[j] == '-')) exponentText += item[j++];
    const std::size_t firstDigit = j;
    for (; j < item.size() && isDigit(item[j]); ++j) {
      exponentText += item[j];
      if (exponent < 100000) exponent = exponent * 10 + (item[j] - '0');
    }
    if (j > firstDigit) {
      text += exponentText;
      if (exponentText[1] == '-') exponent = -exponent;
    } else {
      exponent = 0;
    }
  }
  // The decimal power of the leading digit, to tell a huge value from a tiny one.
  significantExponent =
      static_cast<int>((integerDigits > 0 ? integerDigits : -leadingFractionZeros) + exponent);
  return text;
}

}  // namespace

int readNumberItem(ByteSource& source, std::string& item) {
  item.clear();
  while (source.peek() == blank) source.take();
  if (source.peek() < 0) return 62;
  for (int byte = source.peek(); !endsItem(byte); byte = source.peek()) {
    source.take();
    if (byte != 0) item += static_cast<char>(byte);
  }
  while (source.peek() == blank) source.take();
  const int next = source.peek();
  if (next == comma) {
    source.take();
  } else if (next == carriageReturn) {
    source.take();
    if (source.peek() == lineFeed) source.take();
  }
  return 0;
}

namespace {

// Reads the decimal number first..last (digits, a point, an exponent: what
// decimalPart leaves); false when it lies beyond the range of a double. The web
// build's C++ library has no from_chars for doubles; there strtod reads it, which in
// the program's "C" locale takes the same text.
bool readDecimal(const char* first, const char* last, double& real) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::from_chars(first, last, real).ec != std::errc::result_out_of_range;
#else
  const std::string text(first, last);
  errno = 0;
  real = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#endif
}

}  // namespace

int convertNumberItem(std::string_view item, int bits, std::int32_t& value) {
  value = 0;
  if (item.size() >= 2 && item[0] == '&') {
    const char radix = upperAscii(item[1]);
    if (radix == 'H') return convertRadixItem(item.substr(2), 16, bits, value);
    if (radix == 'O') return convertRadixItem(item.substr(2), 8, bits, value);
    return 0;
  }
  int significantExponent = 0;
  const std::string text = decimalPart(item, significantExponent);
  if (text.empty()) return 0;
  // from_chars takes no plus sign.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double real = 0;
  if (!readDecimal(first, text.data() + text.size(), real)) {
    if (significantExponent > 0) return 6;
    return 0;  // too small to be anything but 0
  }
  const double rounded = std::nearbyint(real);  // halves to the even neighbour
  if (!fits(rounded, bits)) return 6;
  value = static_cast<std::int32_t>(rounded);
  return 0;
}
