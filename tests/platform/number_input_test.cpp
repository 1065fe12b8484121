// Number items of any length: read in bounded memory, with the value (or error) that
// converting the whole item gives.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/files/number_input.h"
#include "platform/text/ascii_text.h"

namespace {

// The bytes of a string, or `count` copies of one byte made as they are read.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  int peek() override { return at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : -1; }
  void take() override { ++at_; }

 private:
  std::string text_;
  std::size_t at_ = 0;
};

class EndlessDigits final : public ByteSource {
 public:
  EndlessDigits(char digit, std::size_t count) : digit_(digit), left_(count) {}
  int peek() override { return left_ > 0 ? digit_ : commaLeft_ ? ',' : -1; }
  void take() override {
    if (left_ > 0) {
      --left_;
    } else {
      commaLeft_ = false;
    }
  }

 private:
  char digit_;
  std::size_t left_;
  bool commaLeft_ = true;
};

struct Converted {
  int code;
  std::int32_t value;
  bool operator==(const Converted&) const = default;
};
void PrintTo(const Converted& c, std::ostream* os) { *os << "code " << c.code << ", value " << c.value; }

Converted convert(std::string_view item, int bits) {
  Converted result{};
  result.code = convertNumberItem(item, bits, result.value);
  return result;
}

Converted readAndConvert(const std::string& bytes, int bits) {
  TextSource source(bytes);
  std::string item;
  EXPECT_EQ(readNumberItem(source, item), 0);
  return convert(item, bits);
}

// The value of the whole item, its text converted with nothing cut: "&H" or "&O" and
// the digits after it, as a 16-bit integer when it fits in 16 bits, else a 32-bit one;
// or the longest beginning that is a decimal number (a sign, digits, a point, digits,
// an exponent: E or D, a sign and at least one digit) as strtod reads it, which rounds
// a text of any length correctly, then to the nearest integer, halves to even.
Converted wholeItemValue(std::string_view item, int bits) {
  auto inRange = [bits](double v) {
    return bits == 16 ? v >= -32768.0 && v <= 32767.0 : v >= -2147483648.0 && v <= 2147483647.0;
  };
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (item.size() >= 2 && item[0] == '&') {
    const int radix = upperAscii(item[1]) == 'H' ? 16 : upperAscii(item[1]) == 'O' ? 8 : 0;
    if (radix == 0) return {0, 0};
    std::uint64_t magnitude = 0;
    for (const char c : item.substr(2)) {
      const char u = upperAscii(c);
      const int digit = isDigit(c) ? c - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : radix;
      if (digit >= radix) break;
      magnitude = magnitude * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
      if (magnitude > 0xFFFFFFFFu) return {6, 0};
    }
    const double value = magnitude <= 0xFFFFu ? static_cast<std::int16_t>(magnitude)
                                              : static_cast<std::int32_t>(magnitude);
    return inRange(value) ? Converted{0, static_cast<std::int32_t>(value)} : Converted{6, 0};
  }
  std::size_t end = 0;
  auto skipDigits = [&] {
    const std::size_t from = end;
    while (end < item.size() && isDigit(item[end])) ++end;
    return end > from;
  };
  if (end < item.size() && (item[end] == '+' || item[end] == '-')) ++end;
  bool anyDigit = skipDigits();
  if (end < item.size() && item[end] == '.') {
    ++end;
    anyDigit = skipDigits() || anyDigit;
  }
  if (!anyDigit) return {0, 0};
  std::string text(item.substr(0, end));
  if (end < item.size() && (upperAscii(item[end]) == 'E' || upperAscii(item[end]) == 'D')) {
    const std::size_t letter = end++;
    if (end < item.size() && (item[end] == '+' || item[end] == '-')) ++end;
    if (skipDigits()) text += "e" + std::string(item.substr(letter + 1, end - letter - 1));
  }
  const double rounded = std::nearbyint(std::strtod(text.c_str(), nullptr));
  return inRange(rounded) ? Converted{0, static_cast<std::int32_t>(rounded)} : Converted{6, 0};
}

long peakResidentKiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Items of every shape, long ones above all, give what converting the whole item
// gives: the unbounded item is the reference, both as the service converts it and
// as its whole text converts with nothing cut.
TEST(NumberItems, AnyLengthGivesTheValueOfTheWholeItem) {
  const std::string pieces[] = {"0", "1", "5", "9", ".", "+", "-", "E", "e", "D", "&", "H", "O", "7", "F", "x"};
  std::mt19937 random(12);
  auto run = [&random](char c, std::size_t most) { return std::string(random() % most + 1, c); };
  for (int i = 0; i < 4000; ++i) {
    std::string item;
    const int parts = static_cast<int>(random() % 8);
    for (int p = 0; p < parts; ++p) {
      switch (random() % 5) {
        case 0: item += run('0', 3000); break;                         // long runs of zeros
        case 1: item += run(static_cast<char>('1' + random() % 9), 2000); break;  // and of digits
        default: item += pieces[random() % std::size(pieces)]; break;
      }
    }
    SCOPED_TRACE(item.size() > 80 ? item.substr(0, 80) + "... (" + std::to_string(item.size()) + " bytes)" : item);
    std::string collapsed;  // the item's runs as "<byte>x<count>"
    for (std::size_t at = 0; at < item.size();) {
      std::size_t end = item.find_first_not_of(item[at], at);
      if (end == std::string::npos) end = item.size();
      collapsed += std::string(1, item[at]) + (end - at > 1 ? "x" + std::to_string(end - at) : "") + " ";
      at = end;
    }
    SCOPED_TRACE(collapsed);
    for (int bits : {16, 32}) {
      ASSERT_EQ(readAndConvert(item + ",", bits), convert(item, bits));
      ASSERT_EQ(convert(item, bits), wholeItemValue(item, bits)) << bits << " bits";
    }
  }
}

TEST(NumberItems, LongItemsAtTheEdgesOfTheirValue) {
  const std::string zeros(100000, '0');
  const struct {
    std::string item;
    Converted expected;
  } cases[] = {
      {zeros + "1", {0, 1}},
      {"-" + zeros + "32768", {0, -32768}},
      {"1" + zeros + "E-100000", {0, 1}},
      {"0." + zeros + "1E100002", {0, 10}},
      {"2." + zeros + "5", {0, 2}},          // just above 2.5: still rounds as 2.5 does
      {"2.5" + zeros + "1", {0, 2}},
      {"&H" + zeros + "7FFF", {0, 32767}},
      {"&H1" + zeros, {6, 0}},
      {"12" + std::string(100000, 'x'), {0, 12}},
      {"1" + zeros, {6, 0}},
      {"1E" + zeros + "5", {6, 0}},
      {"1E-" + zeros + "5", {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.substr(0, 12) + "... " + c.item.substr(c.item.size() - 12));
    EXPECT_EQ(readAndConvert(c.item + "\r\n", 16), c.expected);
  }
}

// A run of 64 million digits is read without holding it: the peak memory hardly
// grows, and the item still overflows.
TEST(NumberItems, AnEndlessRunOfDigitsIsReadInBoundedMemory) {
  const long before = peakResidentKiB();
  EndlessDigits source('9', std::size_t{64} << 20);
  std::string item;
  ASSERT_EQ(readNumberItem(source, item), 0);
  EXPECT_LT(item.size(), 2048u);
  EXPECT_LT(peakResidentKiB() - before, 16 * 1024);
  EXPECT_EQ(convert(item, 32), (Converted{6, 0}));
  EXPECT_EQ(source.peek(), -1);  // the comma after the item was taken too
}

}  // namespace
