// The line input tells the host when it reads a line, so that a host whose keyboard
// must be asked for (a phone's, on the web page) shows it: from the start of the line
// to its end, also when the script runs out or Ctrl+C ends the program mid-line.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "program/input_line.h"
#include "support/headless_test.h"

namespace {

class LineEntry : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    setGraphicsMode();
  }
};

TEST_F(LineEntry, TheHostHearsOfEachLineFromItsStartToItsEnd) {
  host_.setScript({script::key(characterKey('a')), script::key(keys::enter), script::key(characterKey('b')),
                   script::key(keys::enter)});
  EXPECT_EQ(inputLine(""), "a");
  EXPECT_EQ(host_.lineReadings, (std::vector<bool>{true, false}));
  EXPECT_EQ(inputLine(""), "b");
  EXPECT_EQ(host_.lineReadings, (std::vector<bool>{true, false, true, false}));
}

TEST_F(LineEntry, ALineLeftUnfinishedEndsTooForTheHost) {
  host_.setScript({script::key(characterKey('a'))});
  EXPECT_THROW(inputLine(""), ScriptEnded);
  EXPECT_EQ(host_.lineReadings, (std::vector<bool>{true, false}));

  host_.lineReadings.clear();
  host_.setScript({script::key(characterKey('a')), script::key(keys::ctrlC)});
  EXPECT_THROW(inputLine(""), ProgramEnd);
  EXPECT_EQ(host_.lineReadings, (std::vector<bool>{true, false}));
}

}  // namespace
