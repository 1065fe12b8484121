// The page's on-screen keys, each found in the key table by the code it gives.
#include "screen_keys.h"

#include <array>
#include <string_view>

#include "platform/keyboard/keyboard.h"
#include "platform/keyboard/pc_keys.h"

namespace {

struct ScreenKey {
  std::string_view label;
  const KeyCode& key;
};

// Under the picture, in this order.
const std::array<ScreenKey, 25> screenKeys{{
    {"Save (F2)", keys::f2},
    {"Load (F3)", keys::f3},
    {"Help (F1)", keys::f1},
    {"Esc", keys::escape},
    {"Return", keys::enter},
    {"Tab", keys::tab},
    {"Undo", keys::ctrlZ},
    {"Redo", keys::ctrlY},
    {"Clear (F5)", keys::f5},
    {"Fill (F6)", keys::f6},
    {"Direction (F7)", keys::f7},
    {"\u2190", keys::left},
    {"\u2191", keys::up},
    {"\u2193", keys::down},
    {"\u2192", keys::right},
    {"Fill area (f)", keys::letterF},
    {"Replace colour (c)", keys::letterC},
    {"Mirror (h)", keys::letterH},
    {"Flip (v)", keys::letterV},
    {"Rotate right (r)", keys::letterR},
    {"Rotate left (l)", keys::letterL},
    {"Shift up (w)", keys::letterW},
    {"Shift left (a)", keys::letterA},
    {"Shift down (s)", keys::letterS},
    {"Shift right (d)", keys::letterD},
}};

// The physical key that gives `key`, and whether with Ctrl: a letter is typed by its
// own key (the letter keys are numbered from A on); any other code is given by the
// first key of the key table that gives it alone, whatever Num Lock says (the
// cursor block's arrows, not the keypad's), or else with Ctrl.
struct Pressed {
  KeyId physical = 0;
  bool ctrl = false;
};
Pressed pressedFor(const KeyCode& key) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return {static_cast<KeyId>(keyIds::a + (key[0] - 'a'))};
  const auto gives = [&](KeyId physical, Modifiers mod) {
    return pcKeyFor(physical, 0, mod) == key && pcKeyFor(physical, 0, mod | modifierBits::numLock) == key;
  };
  for (const PcKey& row : pcKeyTable())
    if (gives(row.key, 0)) return {row.key};
  for (const PcKey& row : pcKeyTable())
    if (gives(row.key, modifierBits::leftCtrl)) return {row.key, true};
  return {};
}

// What the key prints, as the browser says it: a letter key its letter, any other
// key its browser name (the page reads a character only from a one-character key).
std::string printedBy(KeyId physical) {
  if (physical >= keyIds::a && physical <= keyIds::z) return std::string(1, static_cast<char>('a' + (physical - keyIds::a)));
  return std::string(keyboardEventCodeOf(physical));
}

}  // namespace

std::string screenKeysJson() {
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  std::string json;
  for (const ScreenKey& screenKey : screenKeys) {
    const Pressed pressed = pressedFor(screenKey.key);
    json += json.empty() ? "[" : ", ";
    json += "{\"label\": " + quoted(screenKey.label) + ", \"code\": " + quoted(keyboardEventCodeOf(pressed.physical)) +
            ", \"key\": " + quoted(printedBy(pressed.physical)) +
            ", \"ctrl\": " + (pressed.ctrl ? "true" : "false") + "}";
  }
  return json + "]";
}
