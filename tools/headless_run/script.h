// A key and pointer script for the headless host, built step by step.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/grid_size.h"

class Script {
 public:
  Script& key(const KeyCode& k, int times = 1);
  Script& type(std::string_view text);  // each character, then nothing else
  Script& line(std::string_view text);  // the characters, then Return
  Script& idle();                       // one pump that finds nothing
  Script& shift(ShiftState state, int polls = 1);  // the shift byte from now on
  Script& typedAhead(std::vector<KeyCode> keys);
  // The pointer at picture pixels: a click (press and release at one pixel), a drag
  // (a press at the first point, a move to each of the others, the release at the
  // last), a wheel turn (+ away from the user), or one event alone.
  Script& click(int x, int y, PointerButton button = PointerButton::primary);
  Script& drag(std::initializer_list<std::pair<int, int>> points, PointerButton button = PointerButton::primary);
  Script& wheel(int steps);
  Script& pointer(const ScriptStep& step);
  Script& then(const Script& more);
  // The arrow keys that narrow the save dialog's selection from the whole grid to
  // the rectangle (left, top)-(right, bottom).
  Script& narrowTo(int left, int top, int right, int bottom);
  // A whole save: F2, the selection narrowed to (left, top)-(right, bottom), Return,
  // the format key (F5 merge file, F6 SPR file), the name and Return.
  Script& save(const KeyCode& format, std::string_view name, int left = 0, int top = 0, int right = gridSize,
               int bottom = gridSize);

  const std::vector<ScriptStep>& steps() const { return steps_; }

 private:
  std::vector<ScriptStep> steps_;
};
