// Fuzz target: inputLine fed any key sequence, started anywhere on either screen.
//
// Input: a byte choosing the screen, the start row and column, then keys (see
// keyFrom); Return is always pressed last. Besides the sanitizers' checks, the
// returned line is compared with a small model of the editing keys whenever the
// sequence uses only keys whose effect on the line is plain.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "program/input_line.h"

namespace {

constexpr std::size_t maxLine = 255;

bool typable(const KeyCode& key) { return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32; }

// The line the keys type, or nothing when a key's effect is left out of the model
// (word moves, Tab).
std::optional<std::string> modelLine(const std::vector<KeyCode>& pressed) {
  std::string line;
  std::size_t point = 0;
  bool insert = false;
  auto type = [&](char c) {
    if (!insert && point < line.size()) {
      line[point++] = c;
    } else if (line.size() < maxLine) {
      line.insert(point++, 1, c);
    }
  };
  for (const KeyCode& key : pressed) {
    if (key == keys::enter) return line;
    if (typable(key)) {
      type(key[0]);
    } else if (key == keys::left) {
      insert = false;
      if (point > 0) --point;
    } else if (key == keys::right) {
      insert = false;
      if (point < line.size()) {
        ++point;
      } else {
        type(' ');
      }
    } else if (key == keys::home || key == keys::ctrlK) {
      insert = false;
      point = 0;
    } else if (key == keys::end || key == keys::ctrlN) {
      insert = false;
      point = line.size();
    } else if (key == keys::insert || key == keys::ctrlR) {
      insert = !insert;
    } else if (key == keys::del) {
      if (point < line.size()) line.erase(point, 1);
    } else if (key == keys::backspace) {
      if (point > 0) line.erase(--point, 1);
    } else if (key == keys::ctrlEnd || key == keys::ctrlE) {
      insert = false;
      line.erase(point);
    } else if (key == keys::escape || key == keys::ctrlU) {
      insert = false;
      line.clear();
      point = 0;
    } else if (key == keys::tab || key == keys::ctrlLeft || key == keys::ctrlB || key == keys::ctrlRight ||
               key == keys::ctrlF) {
      return std::nullopt;
    }
    // Every other key leaves the line as it is (ignored, or a beep).
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  startFresh();
  InputBytes input(data, size);
  const bool graphics = (input.next() & 1) == 0;
  const int columns = graphics ? graphicsColumns : textColumns;
  const int row = 1 + input.next() % textRows;
  const int column = 1 + input.next() % columns;
  std::vector<KeyCode> pressed;
  while (!input.empty()) pressed.push_back(keyFrom(input));
  pressed.push_back(keys::enter);

  if (graphics) {
    setGraphicsMode();
  } else {
    setTextMode();
  }
  moveTextCursor(row, column);
  std::vector<ScriptStep> steps;
  for (const KeyCode& key : pressed) steps.push_back(script::key(key));
  fuzzHost().setScript(steps);

  std::string line;
  try {
    line = inputLine("");
  } catch (const RunStopped&) {
    require(false, "typing a line raised an error");
  }
  require(line.size() <= maxLine, "the line grew beyond 255 characters");
  require(std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 32; }),
          "the line holds a control character");
  const TextCursor after = textCursor();
  require(after.row >= 1 && after.row <= textRows, "the text cursor left the rows of the screen");
  require(after.column == 1, "the line end after Return did not put the cursor in column 1");
  if (const std::optional<std::string> expected = modelLine(pressed)) {
    require(line == *expected, "the typed line differs from what its keys make");
  }
  return 0;
}
