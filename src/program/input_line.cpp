// The typing of one line at the text cursor: overwrite and insert mode, the editing keys, the insertion-point mark.
#include "program/input_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/errors/errors.h"
#include "platform/host/host.h"
#include "platform/keyboard/keyboard.h"
#include "platform/sound/sound.h"
#include "program/program_end.h"

namespace {

constexpr std::size_t maxLineLength = 255;
constexpr std::size_t tabWidth = 8;
constexpr char blank = ' ';
constexpr const char* breakText = "*Break*";

enum class Action {
  left, right, home, end, wordLeft, wordRight, toggleInsert, deleteAtPoint, deleteBefore,
  deleteToEnd, empty, tab, enter, breakProgram, ignore, type, refuse,
};

struct Binding {
  const KeyCode& key;
  Action action;
};

// The editing keys; see actionFor for the others.
const Binding bindings[] = {
    {keys::left, Action::left},
    {keys::right, Action::right},
    {keys::home, Action::home},
    {keys::ctrlK, Action::home},
    {keys::end, Action::end},
    {keys::ctrlN, Action::end},
    {keys::ctrlLeft, Action::wordLeft},
    {keys::ctrlB, Action::wordLeft},
    {keys::ctrlRight, Action::wordRight},
    {keys::ctrlF, Action::wordRight},
    {keys::insert, Action::toggleInsert},
    {keys::ctrlR, Action::toggleInsert},
    {keys::del, Action::deleteAtPoint},
    {keys::backspace, Action::deleteBefore},
    {keys::ctrlEnd, Action::deleteToEnd},
    {keys::ctrlE, Action::deleteToEnd},
    {keys::escape, Action::empty},
    {keys::ctrlU, Action::empty},
    {keys::tab, Action::tab},
    {keys::enter, Action::enter},
    {keys::ctrlC, Action::breakProgram},
    {keys::ctrlEnter, Action::ignore},
};

// The line being typed, where it is shown, and the mark on the screen: the module's
// state, whose default value is the state at program start.
struct LineState {
  std::string text;
  std::size_t point = 0;
  bool insertMode = false;
  TextCursor start{1, 1};            // where the first character is shown
  std::vector<TextCursor> cells;     // where each character was shown
  TextCursor afterLine{1, 1};        // the text cursor after the last character
  bool markShown = false;
  int markX = 0, markTop = 0, markRows = 0;
  std::uint8_t markXor = 0;
};
LineState line;

bool isFunctionKey(const KeyCode& key) {
  if (key.size() != 2 || key[0] != '\0') return false;
  const auto scan = static_cast<unsigned char>(key[1]);
  return (scan >= keys::f1Scan && scan <= keys::f10Scan) ||
         (scan >= keys::shiftF1Scan && scan <= keys::altF10Scan) ||
         (scan >= keys::f11Scan && scan <= keys::altF12Scan);
}

bool isTypable(const KeyCode& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= static_cast<unsigned char>(blank);
}

// A key not bound types itself when it is a character 32..255, is ignored when it
// is a function key, and beeps otherwise (Up, Down, Alt with a letter or digit,
// the other control keys).
Action actionFor(const KeyCode& key) {
  for (const Binding& b : bindings) {
    if (b.key == key) return b.action;
  }
  if (isTypable(key)) return Action::type;
  if (isFunctionKey(key)) return Action::ignore;
  return Action::refuse;
}

// --- The insertion-point mark: the cell's pixels inverted against the
// foreground, the whole cell in overwrite mode, its lower half in insert mode.

void invertMark() {
  for (int y = line.markTop; y < line.markTop + line.markRows; ++y) {
    for (int x = line.markX; x < line.markX + cellSize; ++x) {
      writePixel(x, y, static_cast<std::uint8_t>(pixelAt(x, y) ^ line.markXor));
    }
  }
}

// The cell in which the next character would be shown, when there is one on
// the screen without scrolling.
bool cellAfterLine(TextCursor& cell) {
  cell = line.afterLine;
  if (cell.column <= textColumnCount()) return true;
  if (cell.row >= textAreaRows) return false;
  cell = {cell.row + 1, 1};
  return true;
}

void showMark() {
  if (screenMode() != ScreenMode::graphics) return;
  TextCursor cell{};
  if (line.point < line.cells.size()) {
    cell = line.cells[line.point];
  } else if (!cellAfterLine(cell)) {
    return;
  }
  line.markX = (cell.column - 1) * cellSize;
  line.markRows = line.insertMode ? cellSize / 2 : cellSize;
  line.markTop = (cell.row - 1) * cellSize + (cellSize - line.markRows);
  line.markXor = static_cast<std::uint8_t>(foreground());
  invertMark();
  line.markShown = true;
}

void removeMark() {
  if (!line.markShown) return;
  invertMark();
  line.markShown = false;
}

// --- Showing the line

// Writes one character at the text cursor by the text rules and notes its cell.
// A line end made on the last text row scrolls the screen, which moves the
// cells already shown, and the line's start, up by one row.
TextCursor printCharacter(char c) {
  const TextCursor before = textCursor();
  printText(std::string_view(&c, 1), false);
  const TextCursor after = textCursor();
  const TextCursor shownAt{after.row, after.column - 1};
  if (before.column > textColumnCount() && shownAt.row != before.row + 1) {
    for (TextCursor& cell : line.cells) --cell.row;
    line.start.row = std::max(1, line.start.row - 1);
  }
  return shownAt;
}

// Shows the line from its start; `shownBefore` characters were on the screen,
// and the cells beyond the line's end are blanked.
void showLine(std::size_t shownBefore) {
  moveTextCursor(line.start.row, line.start.column);
  line.cells.clear();
  for (const char c : line.text) line.cells.push_back(printCharacter(c));
  line.afterLine = textCursor();
  for (std::size_t i = line.text.size(); i < shownBefore; ++i) printCharacter(blank);
}

// --- Editing

bool typeCharacter(char c) {
  if (!line.insertMode && line.point < line.text.size()) {
    line.text[line.point++] = c;
    return true;
  }
  if (line.text.size() >= maxLineLength) {
    sound::beep();
    return false;
  }
  line.text.insert(line.point++, 1, c);
  return true;
}

bool isBlank(std::size_t i) { return line.text[i] == blank; }

std::size_t startOfWordBefore(std::size_t p) {
  while (p > 0 && isBlank(p - 1)) --p;
  while (p > 0 && !isBlank(p - 1)) --p;
  return p;
}

std::size_t startOfNextWord(std::size_t p) {
  const std::size_t n = line.text.size();
  while (p < n && !isBlank(p)) ++p;
  while (p < n && isBlank(p)) ++p;
  return p;
}

void typeTab() {
  const std::size_t blanks = tabWidth - line.point % tabWidth;
  for (std::size_t i = 0; i < blanks; ++i) {
    if (!typeCharacter(blank)) return;
  }
}

// Carries out one action that edits the line or moves the point. The keys that
// move the point also end insert mode.
void carryOut(Action action, const KeyCode& key) {
  switch (action) {
    case Action::type:
      typeCharacter(key[0]);
      return;
    case Action::left:
      if (line.point > 0) --line.point;
      break;
    case Action::right:
      if (line.point < line.text.size()) {
        ++line.point;
      } else {
        typeCharacter(blank);
      }
      break;
    case Action::home:
      line.point = 0;
      break;
    case Action::end:
      line.point = line.text.size();
      break;
    case Action::wordLeft:
      line.point = startOfWordBefore(line.point);
      break;
    case Action::wordRight:
      line.point = startOfNextWord(line.point);
      break;
    case Action::deleteToEnd:
      line.text.erase(line.point);
      break;
    case Action::empty:
      line.text.clear();
      line.point = 0;
      break;
    case Action::toggleInsert:
      line.insertMode = !line.insertMode;
      return;
    case Action::deleteAtPoint:
      if (line.point < line.text.size()) line.text.erase(line.point, 1);
      return;
    case Action::deleteBefore:
      if (line.point > 0) line.text.erase(--line.point, 1);
      return;
    case Action::tab:
      typeTab();
      return;
    case Action::enter:
    case Action::breakProgram:
    case Action::ignore:
    case Action::refuse:
      return;
  }
  line.insertMode = false;
}

// Ends the input: the mark goes, the text cursor stands after the line.
void finishLine() {
  removeMark();
  line.insertMode = false;
  showLine(line.text.size());
}

void startLine() {
  line = LineState{};
  if (textCursor().column > textColumnCount()) printText("", true);
  line.start = textCursor();
  line.afterLine = line.start;
}

}  // namespace

std::string inputLine(std::string_view prompt) {
  if (!prompt.empty()) printText(prompt, false);
  startLine();
  showMark();
  // Also when the line is abandoned (an error, the program's end).
  struct ReadingLine {
    ReadingLine() { platform::host().readingLine(true); }
    ~ReadingLine() { platform::host().readingLine(false); }
    ReadingLine(const ReadingLine&) = delete;
    ReadingLine& operator=(const ReadingLine&) = delete;
  } const readingLine;
  for (;;) {
    const KeyCode key = nextKey();
    const Action action = actionFor(key);
    switch (action) {
      case Action::ignore:
        continue;
      case Action::refuse:
        sound::beep();
        continue;
      case Action::enter:
        finishLine();
        printText("", true);
        return line.text;
      case Action::breakProgram:
        finishLine();
        printText(breakText, false);
        endAfterError(0);
      default:
        break;
    }
    const std::size_t shownBefore = line.text.size();
    removeMark();
    carryOut(action, key);
    showLine(shownBefore);
    showMark();
  }
}

void resetLineInput() { line = {}; }
