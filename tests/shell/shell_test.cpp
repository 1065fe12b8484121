// The start-up handler's and the error panel's decisions, as tables.
#include <gtest/gtest.h>

#include "platform/keyboard/keyboard.h"
#include "shell/error_recovery.h"
#include "shell/startup.h"

namespace {

struct StartUpCase {
  int stage, code;
  StartUpAnswer answer;
};

TEST(StartUpDecision, ByStageAndCode) {
  const StartUpCase cases[] = {
      {1, 5, StartUpAnswer::requiresVga},
      // Only the missing display is absorbed at stage 1.
      {1, 7, StartUpAnswer::fatal},
      {1, 53, StartUpAnswer::fatal},
      // Stage 2 errors end the program, code 5 included.
      {2, 5, StartUpAnswer::fatal},
      {2, 62, StartUpAnswer::fatal},
      {2, 53, StartUpAnswer::fatal},
      // A failed delete is shrugged off whatever the code.
      {3, 75, StartUpAnswer::skipFailedDelete},
      {3, 53, StartUpAnswer::skipFailedDelete},
      {3, 5, StartUpAnswer::skipFailedDelete},
      {4, 5, StartUpAnswer::fatal},
      {10, 5, StartUpAnswer::fatal},
      {10, 75, StartUpAnswer::fatal},
      {0, 5, StartUpAnswer::fatal},
  };
  for (const StartUpCase& c : cases) {
    EXPECT_EQ(startUpAnswerFor(c.stage, c.code), c.answer) << "stage=" << c.stage << " code=" << c.code;
  }
}

struct PanelCase {
  const char* name;
  KeyCode key;
  PanelAnswer answer;
};

TEST(ErrorPanelDecision, OnlyReturnSpaceAndEscAnswer) {
  const PanelCase cases[] = {
      {"Return", keys::enter, PanelAnswer::backToEditMode},
      {"Space", keys::space, PanelAnswer::retry},
      {"Esc", keys::escape, PanelAnswer::end},
      {"empty", KeyCode{}, PanelAnswer::none},
      {"Ctrl+Enter (10)", keys::ctrlEnter, PanelAnswer::none},
      {"letter", characterKey('r'), PanelAnswer::none},
      {"Tab", keys::tab, PanelAnswer::none},
      {"Up", keys::up, PanelAnswer::none},
      {"Left", keys::left, PanelAnswer::none},
      {"F1", keys::f1, PanelAnswer::none},
      {"F3", keys::f3, PanelAnswer::none},
      // Extended keys whose scan codes equal the answering characters.
      {"NUL 13", extendedKey(13), PanelAnswer::none},
      {"NUL 27", extendedKey(27), PanelAnswer::none},
      {"NUL 32", extendedKey(32), PanelAnswer::none},
      // Two characters that start with an answering one.
      {"Return twice", KeyCode("\r\r"), PanelAnswer::none},
  };
  for (const PanelCase& c : cases) EXPECT_EQ(panelAnswerFor(c.key), c.answer) << c.name;
}

}  // namespace
