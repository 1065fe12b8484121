// Number input from files: the item rules (blanks, separators, line ends) and the
// conversion of an item to a 16-bit or 32-bit integer.
#include "platform/files/number_input.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/errors/error_codes.h"
#include "platform/text/ascii_text.h"

namespace {

constexpr int blank = 32;
constexpr int comma = ',';
constexpr int carriageReturn = 13;
constexpr int lineFeed = 10;

// A line ends with a carriage return and the line feed after it, or with either
// alone: files written on Linux end their lines with line feeds.
bool endsItem(int byte) {
  return byte < 0 || byte == comma || byte == blank || byte == carriageReturn || byte == lineFeed;
}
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

// The number an item begins with, read by its grammar one byte at a time: "&H" or
// "&O" and digits, or a sign, digits, a point, digits and an exponent (E or D with
// a sign and digits; it counts only with a digit). What follows that beginning is
// ignored. Bounded however long the item: leading zeros are dropped, and of the
// significant digits only the first few hundred are kept, with a note of whether a
// dropped one was nonzero (which rounds the same as one nonzero digit in their
// place).
class NumberGrammar {
 public:
  void add(char c) { (this->*state_)(c); }

  // The item's value: 0 and the integer of `bits` bits, or 6 when it does not fit.
  int convert(int bits, std::int32_t& value) const;

  // A short text that reads as the same number: "&H" or "&O" and the digits, or
  // "<sign>0.<significant digits>E<power>".
  std::string compactText() const {
    if (radix_ != 0) return std::string("&") + radix_ + radixDigits_;
    if (!anyDigit_) return {};
    if (significant_.empty()) return "0";
    std::string compact(sign_ == 0 ? "" : std::string(1, sign_));
    compact += "0." + significant_;
    if (droppedNonZero_) compact += '1';
    return compact + "E" + std::to_string(power());
  }

 private:
  // Significant digits kept: more than any double's rounding looks at.
  static constexpr std::size_t significantDigits = 800;
  // Radix digits kept after leading zeros: more than 32 bits take.
  static constexpr std::size_t radixDigitsKept = 16;
  static constexpr long long exponentLimit = 1'000'000'000'000;
  // Beyond this decimal power a double is out of range either way.
  static constexpr long long powerLimit = 400;

  using State = void (NumberGrammar::*)(char);

  // The decimal power of the first significant digit: the value is
  // 0.<significant> times ten to it.
  long long power() const {
    return (integerDigits_ > 0 ? integerDigits_ : -leadingFractionZeros_) +
           (exponentNegative_ ? -exponent_ : exponent_);
  }

  void start(char c) {
    if (c == '&') {
      state_ = &NumberGrammar::afterAmpersand;
    } else if (c == '+' || c == '-') {
      sign_ = c;
      state_ = &NumberGrammar::integerPart;
    } else {
      state_ = &NumberGrammar::integerPart;
      integerPart(c);
    }
  }
  void afterAmpersand(char c) {
    const char upper = upperAscii(c);
    radix_ = upper == 'H' || upper == 'O' ? upper : 'X';  // "&X..." is no number: 0
    state_ = radix_ == 'X' ? &NumberGrammar::ignore : &NumberGrammar::radixDigits;
  }
  void radixDigits(char c) {
    if (digitValue(c) >= radixBase()) {
      state_ = &NumberGrammar::ignore;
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
      state_ = &NumberGrammar::fractionPart;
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
    state_ = upper == 'E' || upper == 'D' ? &NumberGrammar::exponentSign : &NumberGrammar::ignore;
  }
  void exponentSign(char c) {
    if (c == '+' || c == '-') {
      exponentNegativePending_ = c == '-';
      state_ = &NumberGrammar::exponentDigits;
    } else {
      state_ = &NumberGrammar::exponentDigits;
      exponentDigits(c);
    }
  }
  void exponentDigits(char c) {
    if (!isDigit(c)) {
      state_ = &NumberGrammar::ignore;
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

  int radixBase() const { return radix_ == 'H' ? 16 : 8; }
  int convertRadix(int bits, std::int32_t& value) const;
  int convertDecimal(int bits, std::int32_t& value) const;

  State state_ = &NumberGrammar::start;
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

// Reads a decimal number in the "C" locale's form; false when it lies beyond the
// range of a double. The web build's C++ library has no from_chars for doubles;
// there strtod reads it, which in the program's "C" locale takes the same text.
bool readDecimal(const std::string& text, double& real) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  return std::from_chars(text.data(), text.data() + text.size(), real).ec != std::errc::result_out_of_range;
#else
  errno = 0;
  real = std::strtod(text.c_str(), nullptr);
  return errno != ERANGE;
#endif
}

// "&H" and "&O" integers. As in BASIC, a value of up to 16 bits is a 16-bit
// integer and one of up to 32 bits a 32-bit integer, both in two's complement, so
// "&HFFFF" is -1; a larger value overflows.
int NumberGrammar::convertRadix(int bits, std::int32_t& value) const {
  std::uint64_t magnitude = 0;
  for (char c : radixDigits_) {
    magnitude = magnitude * static_cast<unsigned>(radixBase()) + static_cast<unsigned>(digitValue(c));
    if (magnitude > 0xFFFFFFFFu) return errorCodes::overflow;
  }
  const double signedValue =
      magnitude <= 0xFFFFu ? static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude))
                           : static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  if (!fits(signedValue, bits)) return errorCodes::overflow;
  value = static_cast<std::int32_t>(signedValue);
  return 0;
}

int NumberGrammar::convertDecimal(int bits, std::int32_t& value) const {
  if (significant_.empty()) return 0;
  // The digits as one double, correctly rounded; the power is held within the
  // double's range, beyond which it would overflow or underflow all the same.
  const long long decimalPower = std::clamp(power(), -powerLimit, powerLimit);
  std::string text(sign_ == '-' ? "-0." : "0.");
  text += significant_;
  if (droppedNonZero_) text += '1';
  text += 'e';
  text += std::to_string(decimalPower);
  double real = 0;
  if (!readDecimal(text, real)) return decimalPower > 0 ? errorCodes::overflow : 0;  // else too small to be anything but 0
  const double rounded = std::nearbyint(real);  // halves to the even neighbour
  if (!fits(rounded, bits)) return errorCodes::overflow;
  value = static_cast<std::int32_t>(rounded);
  return 0;
}

int NumberGrammar::convert(int bits, std::int32_t& value) const {
  value = 0;
  if (radix_ == 'H' || radix_ == 'O') return convertRadix(bits, value);
  if (radix_ != 0) return 0;
  return convertDecimal(bits, value);
}

// Bytes of an item kept as they are; of a longer one its compact text is kept,
// which reads as the same number, so that a file of one endless number neither fills
// the memory nor gives another result.
constexpr std::size_t keptAsIs = 1024;

}  // namespace

int readNumberItem(ByteSource& source, std::string& item) {
  item.clear();
  while (source.peek() == blank) source.take();
  if (source.peek() < 0) return errorCodes::inputPastEndOfFile;
  NumberGrammar grammar;
  std::size_t length = 0;
  for (int byte = source.peek(); !endsItem(byte); byte = source.peek()) {
    source.take();
    if (byte == 0) continue;
    const char c = static_cast<char>(byte);
    if (++length <= keptAsIs) item += c;
    grammar.add(c);
  }
  if (length > keptAsIs) item = grammar.compactText();
  while (source.peek() == blank) source.take();
  const int next = source.peek();
  if (next == comma) {
    source.take();
  } else if (next == carriageReturn) {
    source.take();
    if (source.peek() == lineFeed) source.take();
  } else if (next == lineFeed) {
    source.take();
  }
  return 0;
}

int convertNumberItem(std::string_view item, int bits, std::int32_t& value) {
  NumberGrammar grammar;
  for (char c : item) grammar.add(c);
  return grammar.convert(bits, value);
}
