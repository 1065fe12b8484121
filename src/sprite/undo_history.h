// The undo history: the grid's changes as steps, undone and redone with their cells
// redrawn and the cursor put back.
//
// A step is every cell write between the opening of a step and its close, recorded
// as the cells it changed (position, value before, value after). Whoever writes the
// cells opens and closes the step around the writes:
//
//   { const UndoStep step; ...write and draw cells... }   // one step, also when unwinding
//   beginUndoStep(); ...writes...; endUndoStep();         // the same, as a call pair
//
// A step begun while another is open joins it, so that a key carried out while a
// Shift key is held becomes part of the Shift key's step; but one begun while a
// pointer's drag holds the step is a step of its own once it writes a cell (the
// drag's cells before it one step, its own the next, the drag's after it a third),
// so that a key that writes the grid with the button held is undone alone. A step that changed no
// cell is not recorded; a recorded step drops whatever could have been redone.
// The history keeps the newest steps within undoHistoryBound bytes, dropping the
// oldest first; it lives in memory only.
#pragma once

#include <cstddef>
#include <cstdint>

// What the history may hold, and what each step costs of it: four bytes for each cell
// it changed and eight for the step itself. Steps of one cell each fit 349,525 times.
constexpr std::size_t undoHistoryBound = std::size_t{4} << 20;
constexpr std::size_t undoBytesPerCell = 4;
constexpr std::size_t undoBytesPerStep = 8;

void beginUndoStep();
void endUndoStep();

// One step for the lifetime of the scope.
class UndoStep {
 public:
  UndoStep() { beginUndoStep(); }
  ~UndoStep() { endUndoStep(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
};

// What keeps a step open from one pass of the edit loop to the next: a Shift key
// held, a run of Alt-drawing while Alt is held, a pointer's press until its release.
// Holding is idempotent, and so is releasing; the step closes when nothing holds it
// and no scope is open.
enum class StepHold : std::uint8_t { shiftKey = 1, altRun = 2, pointerDrag = 4 };
void holdUndoStep(StepHold hold);
void releaseUndoStep(StepHold hold);

// Undo puts the last step's cells back as they were, redraws each with drawCell and
// puts the cursor where it stood when the step began; redo writes them again and
// puts the cursor where it stood when the step closed. With nothing to undo (or redo)
// they change nothing and give false. An open step is closed first (what it changed
// so far becomes a step) and goes on from the grid as undo or redo leaves it.
bool undo();
bool redo();

int undoableSteps();
int redoableSteps();
std::size_t undoHistoryBytes();  // what the recorded steps cost of the bound

// The state at program start: no steps, none open.
void resetUndoHistory();
