// The undo history: steps of changed cells in one ring of words of a fixed size.
#include "sprite/undo_history.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"

namespace {

constexpr std::size_t cellCount = gridSize * gridSize;

// Each step lies in the ring as its cells, one word each, between two equal end
// words, so that undo finds a step's length in the end word behind it and redo in the
// one before it.
using Word = std::uint32_t;
constexpr std::size_t ringWords = undoHistoryBound / sizeof(Word);
static_assert(undoBytesPerCell == sizeof(Word) && undoBytesPerStep == 2 * sizeof(Word));

// A cell's word: its position (y * 32 + x) in bits 0-15, its value before the step in
// bits 16-23 and after it in bits 24-31. A cell holds 0..255, so the two values are
// one 16-bit number, which the loop over the grid makes for eight cells at a time.
constexpr Word cellWord(unsigned position, std::uint16_t before, std::uint16_t after) {
  const auto values = static_cast<std::uint16_t>(before | after << 8);
  return position | Word{values} << 16;
}
constexpr unsigned positionOf(Word cell) { return cell & 0xffff; }
enum class Value : int { before = 16, after = 24 };  // where in the word
constexpr std::int16_t valueOf(Word cell, Value value) {
  return static_cast<std::int16_t>((cell >> static_cast<int>(value)) & 0xff);
}

// An end word: the number of cells in bits 0-10, the cursor's position when the step
// began in bits 11-20 and when it closed in bits 21-30.
struct StepEnd {
  unsigned cells, cursorAtBegin, cursorAtClose;
};
constexpr Word endWord(const StepEnd& end) { return end.cells | end.cursorAtBegin << 11 | end.cursorAtClose << 21; }
constexpr StepEnd stepEndOf(Word end) { return {end & 0x7ff, (end >> 11) & 0x3ff, (end >> 21) & 0x3ff}; }
static_assert(cellCount <= 0x400, "a count fits 11 bits, a position 10");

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
  // A scope opened while a pointer's drag holds the step, whose writes are a step of
  // their own: the grid and cursor as the scope found them.
  bool scopeApart = false;
  SpriteGrid gridAtScope;
  unsigned cursorAtScope = 0;
};
UndoHistoryState history;

// Word i of the recorded steps, counted from the oldest step's first end word.
Word& word(std::size_t i) { return ring[(history.oldest + i) % ringWords]; }

// Words of the recorded steps from word `at` on, into the ring or out of it, across
// its end if need be.
void storeWords(std::size_t at, const Word* words, std::size_t count) {
  const std::size_t start = (history.oldest + at) % ringWords;
  const std::size_t beforeEnd = std::min(count, ringWords - start);
  std::memcpy(ring.data() + start, words, beforeEnd * sizeof(Word));
  std::memcpy(ring.data(), words + beforeEnd, (count - beforeEnd) * sizeof(Word));
}

void loadWords(std::size_t at, Word* words, std::size_t count) {
  const std::size_t start = (history.oldest + at) % ringWords;
  const std::size_t beforeEnd = std::min(count, ringWords - start);
  std::memcpy(words, ring.data() + start, beforeEnd * sizeof(Word));
  std::memcpy(words + beforeEnd, ring.data(), (count - beforeEnd) * sizeof(Word));
}

std::size_t wordsOf(const StepEnd& end) { return end.cells + 2; }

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
  const std::size_t words = wordsOf(stepEndOf(word(0)));
  history.oldest = (history.oldest + words) % ringWords;
  history.usedWords -= words;
  history.appliedWords -= words;
  --history.undoable;
}

// A new step of `count` changed cells: what could have been redone goes, then the
// oldest steps until it fits.
void recordStep(const Word* cells, unsigned count, unsigned cursorAtBegin, unsigned cursorAtClose) {
  history.usedWords = history.appliedWords;
  history.redoable = 0;
  const StepEnd end{count, cursorAtBegin, cursorAtClose};
  const std::size_t words = wordsOf(end);
  while (history.usedWords + words > ringWords) dropOldestStep();
  const std::size_t first = history.usedWords;
  word(first) = endWord(end);
  storeWords(first + 1, cells, count);
  word(first + words - 1) = endWord(end);
  history.usedWords += words;
  history.appliedWords = history.usedWords;
  ++history.undoable;
}

// Records the cells of `now` that differ from `then` as a step; none, no step.
// Every cell's word is made first, in one loop with no branch that runs in vector
// registers (F5 and F6 change every cell), and the changed ones are then kept in
// order, unless all changed.
void recordChanges(const SpriteGrid& then, unsigned cursorAtBegin, const SpriteGrid& after,
                   unsigned cursorAtClose) noexcept {
  const auto& before = then.cells;
  const auto& now = after.cells;
  if (std::memcmp(before.data(), now.data(), sizeof now) == 0) return;  // most keys
  std::array<Word, cellCount> words;
  std::uint16_t changed = 0;  // in 16-bit lanes, like the cells
  for (unsigned i = 0; i < cellCount; ++i) {
    words[i] = cellWord(i, static_cast<std::uint16_t>(before[i]), static_cast<std::uint16_t>(now[i]));
    changed = static_cast<std::uint16_t>(changed + (before[i] != now[i]));
  }
  if (changed < cellCount) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < cellCount; ++i) {
      words[kept] = words[i];
      kept += valueOf(words[i], Value::before) != valueOf(words[i], Value::after);
    }
  }
  recordStep(words.data(), changed, cursorAtBegin, cursorAtClose);
}

// The open step's cells that differ from the grid as the step found it.
void closeStep() noexcept {
  recordChanges(history.gridBefore, history.cursorAtBegin, editor.spriteGrid, cursorPosition());
}

// A scope opened during a pointer's drag that wrote cells: the drag's cells before it
// become a step, the scope's the next, and the drag goes on in a new one.
void closeScopeApart() noexcept {
  history.scopeApart = false;
  const auto& atScope = history.gridAtScope.cells;
  if (std::memcmp(atScope.data(), editor.spriteGrid.cells.data(), sizeof atScope) == 0) return;
  recordChanges(history.gridBefore, history.cursorAtBegin, history.gridAtScope, history.cursorAtScope);
  recordChanges(history.gridAtScope, history.cursorAtScope, editor.spriteGrid, cursorPosition());
  openStep();
}

// The cells of the step whose end word is `endAt` written back with their values
// before it (undo, which reads the step from its end behind it) or after it (redo,
// from its end before it), redrawn, and the cursor put where it stood then.
void replayStep(std::size_t endAt, Value value) {
  const StepEnd end = stepEndOf(word(endAt));
  std::array<Word, cellCount> cells;
  loadWords(value == Value::before ? endAt - end.cells : endAt + 1, cells.data(), end.cells);
  if (end.cells == cellCount) {
    // A step of every cell holds them in position order, as closeStep records them:
    // written in one loop, then drawn by the set-up's loop, as fast as F5 draws them.
    for (std::size_t i = 0; i < cellCount; ++i) editor.spriteGrid.cells[i] = valueOf(cells[i], value);
    drawEveryCell();
  } else {
    // Each cell written and redrawn as a key's plot writes and redraws it.
    for (std::size_t i = 0; i < end.cells; ++i) {
      const unsigned position = positionOf(cells[i]);
      editor.spriteGrid.cells[position] = valueOf(cells[i], value);
      drawCell(static_cast<int>(position % gridSize), static_cast<int>(position / gridSize));
    }
  }
  placeCursor(value == Value::before ? end.cursorAtBegin : end.cursorAtClose);
}

// Undo and redo close an open step first and open it again after them, so that what
// it changed before is a step of its own and their writes are in no step.
template <class Act>
bool replayWithin(Act act) {
  const bool open = stepOpen();
  if (open) closeStep();
  const bool replayed = act();
  if (open) openStep();
  if (history.scopeApart) {
    history.gridAtScope = editor.spriteGrid;
    history.cursorAtScope = cursorPosition();
  }
  return replayed;
}

}  // namespace

void beginUndoStep() {
  if (!stepOpen()) {
    openStep();
  } else if (history.depth == 0 && (history.holds & static_cast<std::uint8_t>(StepHold::pointerDrag))) {
    history.scopeApart = true;
    history.gridAtScope = editor.spriteGrid;
    history.cursorAtScope = cursorPosition();
  }
  ++history.depth;
}

void endUndoStep() {
  if (history.depth == 0) return;
  --history.depth;
  if (history.depth == 0 && history.scopeApart) closeScopeApart();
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
    const std::size_t endAt = history.appliedWords - 1;
    replayStep(endAt, Value::before);
    history.appliedWords -= wordsOf(stepEndOf(word(endAt)));
    --history.undoable;
    ++history.redoable;
    return true;
  });
}

bool redo() {
  return replayWithin([] {
    if (history.redoable == 0) return false;
    const std::size_t endAt = history.appliedWords;
    replayStep(endAt, Value::after);
    history.appliedWords += wordsOf(stepEndOf(word(endAt)));
    ++history.undoable;
    --history.redoable;
    return true;
  });
}

int undoableSteps() { return history.undoable; }
int redoableSteps() { return history.redoable; }
std::size_t undoHistoryBytes() { return history.usedWords * sizeof(Word); }

void resetUndoHistory() { history = {}; }
