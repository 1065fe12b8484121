// Number input from files: the item rules (blanks, separators, line ends) and the
// conversion of an item to a 16-bit or 32-bit integer.
#include "platform/files/number_input.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/text/ascii_text.h"

namespace {

constexpr int blank = 32;
constexpr int comma = ',';
constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;

bool endsItem(int byte) { return byte < 0 || byte == comma || byte == blank || byte == carriageReturn; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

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

// An item as its bytes come, in bounded memory: a short item is kept as it is; of a
// longer one only what its value depends on is kept, so that a file of one endless
// number neither fills the memory nor gives another result. convertNumberItem reads
// a number from the item's start: "&H" or "&O" and digits, or a sign, digits, a point,
// digits and an exponent. The compact form drops what follows that beginning,
// leading zeros, and significant digits beyond a few hundred (keeping one nonzero
// digit in their place when any was nonzero, which rounds the same), and writes the
// rest as "0.<digits>E<power>", which converts to the same value.
class ItemCollector {
 public:
  void add(char c) {
    if (raw_.size() < keptAsIs) raw_ += c;
    ++length_;
    (this->*state_)(c);
  }

  std::string text() const {
    if (length_ <= keptAsIs) return raw_;
    if (radix_ != 0) return std::string("&") + radix_ + radixDigits_;
    if (!anyDigit_) return {};
    if (significant_.empty()) return "0";
    const long long power = (integerDigits_ > 0 ? integerDigits_ : -leadingFractionZeros_) +
                            (exponentNegative_ ? -exponent_ : exponent_);
    std::string compact(sign_ == 0 ? "" : std::string(1, sign_));
    compact += "0." + significant_;
    if (droppedNonZero_) compact += '1';
    return compact + "E" + std::to_string(power);
  }

 private:
  // Bytes kept as they are; a longer item is made compact.
  static constexpr std::size_t keptAsIs = 1024;
  // Significant digits kept: more than any double's rounding looks at.
  static constexpr std::size_t significantDigits = 800;
  // Radix digits kept after leading zeros: more than 32 bits take.
  static constexpr std::size_t radixDigitsKept = 16;
  static constexpr long long exponentLimit = 1'000'000'000'000;

  using State = void (ItemCollector::*)(char);

  void start(char c) {
    if (c == '&') {
      state_ = &ItemCollector::afterAmpersand;
    } else if (c == '+' || c == '-') {
      sign_ = c;
      state_ = &ItemCollector::integerPart;
    } else {
      state_ = &ItemCollector::integerPart;
      integerPart(c);
    }
  }
  void afterAmpersand(char c) {
    const char upper = upperAscii(c);
    radix_ = upper == 'H' || upper == 'O' ? upper : 'X';  // "&X..." is no number: 0
    state_ = radix_ == 'X' ? &ItemCollector::ignore : &ItemCollector::radixDigits;
  }
  void radixDigits(char c) {
    if (digitValue(c) >= (radix_ == 'H' ? 16 : 8)) {
      state_ = &ItemCollector::ignore;
    } else if ((c != '0' || !radixDigits_.empty()) && radixDigits_.size() < radixDigitsKept) {
      radixDigits_ += c;
    }
  }
  void integerPart(char c) {
    if (isDigit(c)) {
      anyDigit_ = true;
      if (c == '0' && significant_.empty()) return;
      ++integerDigits_;
      keepSignificant(c);
    } else if (c == '.') {
      state_ = &ItemCollector::fractionPart;
    } else {
      exponentLetter(c);
    }
  }
  void fractionPart(char c) {
    if (isDigit(c)) {
      anyDigit_ = true;
      if (c == '0' && significant_.empty()) {
        ++leadingFractionZeros_;
        return;
      }
      keepSignificant(c);
    } else {
      exponentLetter(c);
    }
  }
  void exponentLetter(char c) {
    const char upper = upperAscii(c);
    state_ = upper == 'E' || upper == 'D' ? &ItemCollector::exponentSign : &ItemCollector::ignore;
  }
  void exponentSign(char c) {
    if (c == '+' || c == '-') {
      exponentNegativePending_ = c == '-';
      state_ = &ItemCollector::exponentDigits;
    } else {
      state_ = &ItemCollector::exponentDigits;
      exponentDigits(c);
    }
  }
  void exponentDigits(char c) {
    if (!isDigit(c)) {
      state_ = &ItemCollector::ignore;
      return;
    }
    // An exponent counts only with a digit: "1E+" is 1.
    exponentNegative_ = exponentNegativePending_;
    if (exponent_ < exponentLimit) exponent_ = exponent_ * 10 + (c - '0');
  }
  void ignore(char) {}

  void keepSignificant(char c) {
    if (significant_.size() < significantDigits) {
      significant_ += c;
    } else if (c != '0') {
      droppedNonZero_ = true;
    }
  }

  State state_ = &ItemCollector::start;
  std::string raw_;
  std::size_t length_ = 0;
  char radix_ = 0;  // 'H', 'O' or 'X' after "&"
  std::string radixDigits_;
  char sign_ = 0;
  bool anyDigit_ = false;
  std::string significant_;  // from the first nonzero digit on
  bool droppedNonZero_ = false;
  long long integerDigits_ = 0;         // digits before the point, from the first nonzero one
  long long leadingFractionZeros_ = 0;  // zeros after the point before the first nonzero digit
  bool exponentNegativePending_ = false;
  bool exponentNegative_ = false;
  long long exponent_ = 0;
};

}  // namespace

int readNumberItem(ByteSource& source, std::string& item) {
  item.clear();
  while (source.peek() == blank) source.take();
  if (source.peek() < 0) return 62;
  ItemCollector collected;
  for (int byte = source.peek(); !endsItem(byte); byte = source.peek()) {
    source.take();
    if (byte != 0) collected.add(static_cast<char>(byte));
  }
  item = collected.text();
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
