// The undo history: steps of changed cells in one ring of words of a fixed size.
#include "sprite/undo_history.h"

#include <array>

#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

constexpr int cellCount = gridSize * gridSize;

// Each step lies in the ring as its cells, one word each, between two equal end
// words, so that undo finds a step's length in the end word behind it and redo in the
// one before it. A word holds three 10-bit fields: for a cell its position
// (y * 32 + x), its value before the step and after it; for an end the number of
// cells less one, and the cursor's positions when the step began and when it closed.
using Word = std::uint32_t;
constexpr std::size_t ringWords = undoHistoryBound / sizeof(Word);
static_assert(undoBytesPerCell == sizeof(Word) && undoBytesPerStep == 2 * sizeof(Word));
static_assert(cellCount <= 1024, "a position and a count less one fit 10 bits");

constexpr unsigned fieldMask = 0x3ff;
constexpr Word pack(unsigned a, unsigned b, unsigned c) {
  return (a & fieldMask) | (b & fieldMask) << 10 | (c & fieldMask) << 20;
}
constexpr unsigned field(Word w, int i) { return (w >> (10 * i)) & fieldMask; }
enum CellField { position = 0, valueBefore = 1, valueAfter = 2 };
enum EndField { cellsLessOne = 0, cursorBefore = 1, cursorAfter = 2 };

// The ring's words. Only the state below says which of them hold steps, so a reset
// of the state alone empties the history, and the 4 MB are never cleared.
std::array<Word, ringWords> ring;

// The module's state; its default value is the state at program start.
struct UndoHistoryState {
  // Recorded steps, oldest first, from ring index `oldest` on: `appliedWords` words of
  // steps that can be undone, then the rest of `usedWords`, steps that can be redone.
  std::size_t oldest = 0;
  std::size_t usedWords = 0;
  std::size_t appliedWords = 0;
  int undoable = 0;
  int redoable = 0;
  // The open step: scopes open inside one another, the holds, and the grid and cursor
  // as they were when it began.
  int depth = 0;
  std::uint8_t holds = 0;
  SpriteGrid gridBefore;
  unsigned cursorAtBegin = 0;
};
UndoHistoryState history;

// Word i of the recorded steps, counted from the oldest step's first end word.
Word& word(std::size_t i) { return ring[(history.oldest + i) % ringWords]; }

unsigned cursorPosition() { return static_cast<unsigned>(editor.cursorY * gridSize + editor.cursorX); }

void placeCursor(unsigned position) {
  editor.cursorX = static_cast<std::int16_t>(position % gridSize);
  editor.cursorY = static_cast<std::int16_t>(position / gridSize);
}

bool stepOpen() { return history.depth > 0 || history.holds != 0; }

void openStep() {
  history.gridBefore = editor.spriteGrid;
  history.cursorAtBegin = cursorPosition();
}

void dropOldestStep() {
  const std::size_t words = field(word(0), cellsLessOne) + 1 + 2;
  history.oldest = (history.oldest + words) % ringWords;
  history.usedWords -= words;
  history.appliedWords -= words;
  --history.undoable;
}

// A new step of `count` changed cells: what could have been redone goes, then the
// oldest steps until it fits.
void recordStep(const std::array<Word, cellCount>& cells, int count) {
  history.usedWords = history.appliedWords;
  history.redoable = 0;
  const std::size_t words = static_cast<std::size_t>(count) + 2;
  while (history.usedWords + words > ringWords) dropOldestStep();
  const Word end = pack(static_cast<unsigned>(count - 1), history.cursorAtBegin, cursorPosition());
  const std::size_t first = history.usedWords;
  word(first) = end;
  for (int i = 0; i < count; ++i) word(first + 1 + static_cast<std::size_t>(i)) = cells[static_cast<std::size_t>(i)];
  word(first + words - 1) = end;
  history.usedWords += words;
  history.appliedWords = history.usedWords;
  ++history.undoable;
}

// Records the cells that differ from the grid as the step found it; none, no step.
void closeStep() noexcept {
  std::array<Word, cellCount> changed;
  int count = 0;
  for (int i = 0; i < cellCount; ++i) {
    const std::int16_t was = history.gridBefore.cells[static_cast<std::size_t>(i)];
    const std::int16_t is = editor.spriteGrid.cells[static_cast<std::size_t>(i)];
    if (was != is) {
      changed[static_cast<std::size_t>(count++)] =
          pack(static_cast<unsigned>(i), static_cast<unsigned>(was), static_cast<unsigned>(is));
    }
  }
  if (count > 0) recordStep(changed, count);
}

// The cells of a step written with one of their values and redrawn, and the cursor
// put at the matching position: undo reads the step from the end word behind it,
// redo from the one before it.
void replayStep(std::size_t endWord, CellField value, EndField cursor) {
  const Word ends = word(endWord);
  const std::size_t cells = field(ends, cellsLessOne) + 1;
  const std::size_t first = value == valueBefore ? endWord - cells : endWord + 1;
  for (std::size_t i = first; i < first + cells; ++i) {
    const Word cell = word(i);
    const int x = static_cast<int>(field(cell, position) % gridSize);
    const int y = static_cast<int>(field(cell, position) / gridSize);
    editor.spriteGrid.at(x, y) = static_cast<std::int16_t>(field(cell, value));
    drawCell(x, y);
  }
  placeCursor(field(ends, cursor));
}

// Undo and redo close an open step first and open it again after them, so that what
// it changed before is a step of its own and their writes are in no step.
template <class Replay>
bool replayWithin(Replay replay) {
  const bool open = stepOpen();
  if (open) closeStep();
  const bool replayed = replay();
  if (open) openStep();
  return replayed;
}

}  // namespace

void beginUndoStep() {
  if (!stepOpen()) openStep();
  ++history.depth;
}

void endUndoStep() {
  if (history.depth == 0) return;
  --history.depth;
  if (!stepOpen()) closeStep();
}

void holdUndoStep(StepHold hold) {
  const auto bit = static_cast<std::uint8_t>(hold);
  if (history.holds & bit) return;
  if (!stepOpen()) openStep();
  history.holds |= bit;
}

void releaseUndoStep(StepHold hold) {
  const auto bit = static_cast<std::uint8_t>(hold);
  if (!(history.holds & bit)) return;
  history.holds &= static_cast<std::uint8_t>(~bit);
  if (!stepOpen()) closeStep();
}

bool undo() {
  return replayWithin([] {
    if (history.undoable == 0) return false;
    const std::size_t end = history.appliedWords - 1;
    const std::size_t words = field(word(end), cellsLessOne) + 1 + 2;
    replayStep(end, valueBefore, cursorBefore);
    history.appliedWords -= words;
    --history.undoable;
    ++history.redoable;
    return true;
  });
}

bool redo() {
  return replayWithin([] {
    if (history.redoable == 0) return false;
    const std::size_t start = history.appliedWords;
    const std::size_t words = field(word(start), cellsLessOne) + 1 + 2;
    replayStep(start, valueAfter, cursorAfter);
    history.appliedWords += words;
    ++history.undoable;
    --history.redoable;
    return true;
  });
}

int undoableSteps() { return history.undoable; }
int redoableSteps() { return history.redoable; }
std::size_t undoHistoryBytes() { return history.usedWords * sizeof(Word); }

void resetUndoHistory() { history = {}; }
