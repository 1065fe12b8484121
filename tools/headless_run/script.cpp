// The key script builder.
#include "headless_run/script.h"

#include <utility>

// Builds a key and pointer script by appending steps to steps_ in the order of the calls. Each
// method returns the same script, so calls chain, and the larger ones, such as line and save, are
// put together from the smaller. A count of zero adds no steps, which narrowTo relies on.
Script& Script::key(const KeyCode& k, int times) {
  for (int i = 0; i < times; ++i) steps_.push_back(script::key(k));
  return *this;
}

Script& Script::type(std::string_view text) {
  for (const ScriptStep& step : script::typed(text)) steps_.push_back(step);
  return *this;
}

Script& Script::line(std::string_view text) { return type(text).key(keys::enter); }

Script& Script::idle() {
  steps_.push_back(script::idle());
  return *this;
}

Script& Script::shift(ShiftState state, int polls) {
  steps_.push_back(script::shift(state, polls));
  return *this;
}

Script& Script::typedAhead(std::vector<KeyCode> keys) {
  steps_.push_back(script::typedAhead(std::move(keys)));
  return *this;
}

Script& Script::click(int x, int y, PointerButton button) {
  return pointer(script::pointerPress(x, y, button)).pointer(script::pointerRelease(x, y, button));
}

Script& Script::drag(std::initializer_list<std::pair<int, int>> points, PointerButton button) {
  for (const ScriptStep& step : script::pointerDrag(points, button)) steps_.push_back(step);
  return *this;
}

Script& Script::wheel(int steps) { return pointer(script::wheel(steps)); }

Script& Script::pointer(const ScriptStep& step) {
  steps_.push_back(step);
  return *this;
}

Script& Script::then(const Script& more) {
  // The script given must be a different one, since a vector cannot insert a range of its own
  // elements.
  steps_.insert(steps_.end(), more.steps_.begin(), more.steps_.end());
  return *this;
}

// The counts are relative, so the selection must still be the whole grid. With a gridSize of 32,
// (4, 2)-(20, 30) gives 4 Right, 2 Down, 12 Left and 2 Up.
Script& Script::narrowTo(int left, int top, int right, int bottom) {
  key(keys::right, left);
  key(keys::down, top);
  key(keys::left, gridSize - right);
  return key(keys::up, gridSize - bottom);
}

// With the default rectangle narrowTo adds nothing, and Return directly follows F2.
Script& Script::save(const KeyCode& format, std::string_view name, int left, int top, int right, int bottom) {
  return key(keys::f2).narrowTo(left, top, right, bottom).key(keys::enter).key(format).line(name);
}
