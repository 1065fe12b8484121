// Tests of code page 437 for typed and given text: UTF-8 from a host to the program's characters.
#include <gtest/gtest.h>

#include <string>

#include "platform/code_page/code_page.h"

namespace {

TEST(TypedText, MapsUtf8ToCodePage437) {
  EXPECT_EQ(cp437FromUtf8("frog.bas"), "frog.bas");
  EXPECT_EQ(cp437FromUtf8("\xC3\xA9"), "\x82");      // é
  EXPECT_EQ(cp437FromUtf8("\xC3\xBC"), "\x81");      // ü
  EXPECT_EQ(cp437FromUtf8("\xC3\x87"), "\x80");      // Ç
  EXPECT_EQ(cp437FromUtf8("\xC2\xA3"), "\x9C");      // £
  EXPECT_EQ(cp437FromUtf8("\xC3\x9F"), "\xE1");      // ß
  EXPECT_EQ(cp437FromUtf8("\xC2\xB0"), "\xF8");      // °
  EXPECT_EQ(cp437FromUtf8("\xE2\x96\x91"), "\xB0");  // light shade
  EXPECT_EQ(cp437FromUtf8("\xC2\xA0"), "\xFF");      // no-break space
  // No place in code page 437: dropped, the rest kept.
  EXPECT_EQ(cp437FromUtf8("a\xE2\x82\xAC" "b"), "ab");      // euro sign
  EXPECT_EQ(cp437FromUtf8("\xF0\x9F\x90\xB8!"), "!");       // a four-byte character
  EXPECT_EQ(cp437FromUtf8("x\xC3"), "x");                   // cut short
  EXPECT_EQ(cp437FromUtf8("\x7F\t"), "");                    // control characters
}

// A name a host gives (a file added to the web page) arrives whole or not at all:
// control characters stay (the name's rules refuse them), and the first character
// the code page lacks refuses it, named.
TEST(GivenText, ArrivesWholeOrNamesTheCharacterTheCodePageLacks) {
  const struct {
    std::string utf8;
    bool whole;
    std::string text;     // when whole
    std::string missing;  // when not
  } cases[] = {
      {"frog.spr", true, "frog.spr", ""},
      {"\xC3\xA9.spr", true, "\x82.spr", ""},                          // é
      {"a\tb\x01", true, "a\tb\x01", ""},                               // control characters
      {"\xE6\x97\xA5\xE6\x9C\xAC.spr", false, "", "\xE6\x97\xA5"},     // 日本: 日 first
      {"a\xE2\x82\xAC" "b", false, "", "\xE2\x82\xAC"},                // euro sign
      {"x\xC3", false, "", "\xC3"},                                     // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string text, missing;
    EXPECT_EQ(cp437FromUtf8Whole(c.utf8, text, missing), c.whole);
    if (c.whole) {
      EXPECT_EQ(text, c.text);
    } else {
      EXPECT_EQ(missing, c.missing);
    }
  }
}

}  // namespace
