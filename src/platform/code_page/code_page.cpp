// Code page 437 against Unicode and UTF-8.
#include "platform/code_page/code_page.h"

#include <array>
#include <cstddef>

namespace {

// Code page 437 from 128 to 255, as Unicode code points.
constexpr std::array<char16_t, 128> cp437Upper{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};
// The accented small letters that have their capital in the code page, and that
// capital.
constexpr std::array<std::array<unsigned char, 2>, 8> accentedCapitals{{
    {0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5},
}};

constexpr char32_t greekSmallBeta = 0x03B2;  // E1's shape serves as both sharp s and beta

// U+FFFD has no place in cp437Upper, so cp437For turns it into 0 and callers treat broken bytes
// just like a character the code page lacks.
constexpr char32_t invalid = 0xFFFD;

// The next code point of `text` from `i` on, advancing `i`; 0xFFFD for a broken
// or overlong sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& i) {
  // The lead byte is consumed even when it proves invalid, so the loops that call this always move
  // forward; i must be below text.size() on entry.
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    value = lead & 0x1F;
    // The smallest value that needs this many bytes. C0 80 decodes to 0, which is below 0x80, and
    // is refused as overlong.
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    value = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    value = lead & 0x07;
    least = 0x10000;
  } else {
    return invalid;
  }
  for (int k = 0; k < extra; ++k) {
    // A byte that is not a continuation is left unread, so decoding resumes on it and a valid
    // character after a truncated sequence is not lost.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return invalid;
    // Each continuation byte adds six bits: E2 96 88 gives 2, then 0x96, then 0x2588.
    value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return value < least ? invalid : value;
}

// Three bytes are the longest form needed, because the code points passed in come from cp437Upper,
// whose elements are 16 bits wide.
void appendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

unsigned char cp437For(char32_t codePoint) {
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<unsigned char>(codePoint);
  if (codePoint == greekSmallBeta) return 0xE1;
  // The index is the code less 0x80: U+00E9 stands at index 2 and gives 0x82.
  for (std::size_t i = 0; i < cp437Upper.size(); ++i) {
    if (cp437Upper[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
  }
  return 0;
}

unsigned char upperCaseCp437(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  // Accented capitals lie at no fixed distance from their small letters, hence the pairs: 0x81
  // becomes 0x9A, but 0x82 becomes 0x90.
  for (const auto& [small, capital] : accentedCapitals) {
    if (c == small) return capital;
  }
  return c;
}

std::string cp437FromUtf8(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = cp437For(nextCodePoint(utf8, i));
    if (c != 0) out += static_cast<char>(c);
  }
  return out;
}

bool cp437FromUtf8Whole(std::string_view utf8, std::string& text, std::string& missing) {
  text.clear();
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t start = i;
    const char32_t c = nextCodePoint(utf8, i);
    // Control codes bypass cp437For, which would answer 0 for them and make them look missing.
    const unsigned char character = c < 0x20 ? static_cast<unsigned char>(c) : cp437For(c);
    // A real NUL also gives 0, so the code point is tested too. On failure, text keeps the
    // characters converted so far.
    if (character == 0 && c != 0) {
      missing = utf8.substr(start, i - start);
      return false;
    }
    text += static_cast<char>(character);
  }
  return true;
}

std::string utf8FromCp437(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, bytes from 128 on are negative; the cast makes the comparison and the
    // table index right.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      appendUtf8(cp437Upper[byte - 0x80], out);
    }
  }
  return out;
}

std::string cp437FromName(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto byte = static_cast<unsigned char>(name[i]);
    if (byte < 0x80) {
      out += name[i++];
      continue;
    }
    const unsigned char c = cp437For(nextCodePoint(name, i));
    // Overlong forms are refused by nextCodePoint, so a result below 0x80 here can only be 0. The
    // whole name is then returned unconverted, never a mixture of decoded and raw bytes.
    if (c < 0x80) return std::string(name);  // not a character of code page 437 from 128 on
    out += static_cast<char>(c);
  }
  return out;
}
