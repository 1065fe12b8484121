// The edit loop: one pass per key, the shift-key polling, and the key bindings.
#include "editor/edit_loop.h"

#include <array>

#include "editor/pointer_actions.h"
#include "files/load_dialog.h"
#include "files/save_dialog.h"
#include "panels/exit_screen.h"
#include "panels/side_panel.h"
#include "panels/text_store.h"
#include "platform/errors/errors.h"
#include "platform/pointer/pointer.h"
#include "platform/sound/sound.h"
#include "platform/text/ascii_text.h"
#include "program/program_end.h"
#include "sprite/edit_screen.h"
#include "sprite/editor_state.h"
#include "sprite/sprite_tools.h"
#include "sprite/undo_history.h"

namespace {

constexpr int lastCell = gridSize - 1;

// Installed once, like the host: not part of the state that resets put back.
EditLoopWaitHook waitHook = nullptr;

// Whether the wait that took the current key found a Shift key held, and so plotted
// or erased the cursor's cell before taking it. Every wait sets it afresh.
bool keyTakenWithShift = false;

// Every cell to `value`, redrawn column after column; the cursor back to the corner.
void fillGrid(std::int16_t value) {
  fillAllCells(value);
  editor.cursorX = 0;
  editor.cursorY = 0;
}

// Plots the cell the cursor leaves, moves on by one cell and steps the attribute,
// so that a run of steps draws a line through successive attributes. The run is one
// undo step until the wait finds Alt released.
void altDrawStep(int dx, int dy) {
  holdUndoStep(StepHold::altRun);
  plot();
  editor.cursorX = static_cast<std::int16_t>(editor.cursorX + dx);
  editor.cursorY = static_cast<std::int16_t>(editor.cursorY + dy);
  stepDrawAttribute();
  editor.altDrew = true;
}

bool always() { return true; }
bool notRightEdge() { return editor.cursorX != lastCell; }
bool notLeftEdge() { return editor.cursorX != 0; }
bool notTopEdge() { return editor.cursorY != 0; }
bool notBottomEdge() { return editor.cursorY != lastCell; }
// A wait that finds a Shift key held plots or erases the cursor's cell before it
// takes the key, and a letter typed then is a shifted one: the sprite tools act only
// on a letter taken by a wait that found neither Shift key held, decided by the same
// read of the shift byte as the plot.
bool noShiftKeyHeld() { return !keyTakenWithShift; }

std::int16_t cursorCell() { return editor.spriteGrid.at(editor.cursorX, editor.cursorY); }

struct Binding {
  const KeyCode& key;
  bool (*actsWhen)();
  void (*action)();
};

// Searched in this order; the first row whose key matches is carried out, and only
// when its condition holds.
const std::array<Binding, 36> bindings{{
    {keys::right, notRightEdge, [] { ++editor.cursorX; }},
    {keys::left, notLeftEdge, [] { --editor.cursorX; }},
    {keys::up, notTopEdge, [] { --editor.cursorY; }},
    {keys::down, notBottomEdge, [] { ++editor.cursorY; }},
    {keys::space, always, plot},
    {keys::enter, always, plot},
    {keys::ctrlLeft, always, decrementDrawAttribute},
    {keys::ctrlRight, always, incrementDrawAttribute},
    {keys::f1, always, showHelpPage},
    {keys::altRight, notRightEdge, [] { altDrawStep(1, 0); }},
    {keys::altLeft, notLeftEdge, [] { altDrawStep(-1, 0); }},
    {keys::altUp, notTopEdge, [] { altDrawStep(0, -1); }},
    {keys::altDown, notBottomEdge, [] { altDrawStep(0, 1); }},
    {keys::pageDown, always, [] { editor.cursorY = lastCell; }},
    {keys::pageUp, always, [] { editor.cursorY = 0; }},
    {keys::home, always, [] { editor.cursorX = 0; }},
    {keys::end, always, [] { editor.cursorX = lastCell; }},
    {keys::tab, always,
     [] {
       editor.drawAttribute = editor.spriteGrid.at(editor.cursorX, editor.cursorY);
       drawColourBar();
     }},
    {keys::f2, always,
     [] {
       restartHelpPages();
       restartAt(textLabel::savePanels);
       saveDialog();
       showHelpPage();
     }},
    {keys::f3, always,
     [] {
       restartHelpPages();
       restartAt(textLabel::loadPanels);
       runLoadDialog();
       showHelpPage();
     }},
    {keys::f5, always, [] { fillGrid(0); }},
    {keys::f6, always, [] { fillGrid(editor.drawAttribute); }},
    {keys::f7, always,
     [] {
       editor.altDirection = editor.altDirection == AltDirection::up ? AltDirection::down : AltDirection::up;
       playTone(1500, 0.5);
       playTone(1000, 0.5);
       drawDirectionIndicator();
     }},
    {keys::escape, always,
     [] {
       if (confirmQuit()) {
         showExitScreen();
         endProgram();
       }
     }},
    {keys::ctrlZ, always, [] { undo(); }},
    {keys::ctrlY, always, [] { redo(); }},
    {keys::letterF, noShiftKeyHeld, [] { fillRegion(editor.cursorX, editor.cursorY, editor.drawAttribute); }},
    {keys::letterC, noShiftKeyHeld, [] { replaceAttribute(cursorCell(), editor.drawAttribute); }},
    {keys::letterH, noShiftKeyHeld, mirrorGrid},
    {keys::letterV, noShiftKeyHeld, flipGrid},
    {keys::letterR, noShiftKeyHeld, rotateGridClockwise},
    {keys::letterL, noShiftKeyHeld, rotateGridCounterClockwise},
    {keys::letterW, noShiftKeyHeld, [] { shiftGrid(0, -1); }},
    {keys::letterA, noShiftKeyHeld, [] { shiftGrid(-1, 0); }},
    {keys::letterS, noShiftKeyHeld, [] { shiftGrid(0, 1); }},
    {keys::letterD, noShiftKeyHeld, [] { shiftGrid(1, 0); }},
}};

}  // namespace

void plot() {
  editor.spriteGrid.at(editor.cursorX, editor.cursorY) = editor.drawAttribute;
  drawCell(editor.cursorX, editor.cursorY);
}

void erase() {
  editor.spriteGrid.at(editor.cursorX, editor.cursorY) = 0;
  drawCell(editor.cursorX, editor.cursorY);
}

void runEditLoop() {
  for (;;) runEditPass();
}

void runEditPass() {
  drawCursorMarker();
  refreshReadouts();
  const KeyCode key = waitForKey();
  // Removes the marker before anything can move the cursor.
  drawCell(editor.cursorX, editor.cursorY);
  if (key.empty()) {
    carryOutPointerEvents();
  } else {
    carryOutKey(key);
  }
}

// The close button asks the quit question here, and only here: these reads take it
// as Esc. They keep the pointer's events, and a wait that finds one ends without a
// key, so that the pass carries it out.
KeyCode waitForKey() {
  KeyCode key;
  keyTakenWithShift = false;
  while (key.empty()) {
    if (waitHook != nullptr && waitHook()) return key;
    const ShiftState s = readShiftState();
    // A held shift key ends the wait at once, key or no key, so that every pass
    // plots or erases the cell under the cursor. What it writes, from the first pass
    // that finds it held to the first that finds it released, is one undo step.
    if (s & shiftBits::leftShift) {
      holdUndoStep(StepHold::shiftKey);
      plot();
      keyTakenWithShift = true;
      return readKey(CloseRequest::asEscape, PointerInput::keep);
    }
    if (s & shiftBits::rightShift) {
      holdUndoStep(StepHold::shiftKey);
      erase();
      keyTakenWithShift = true;
      return readKey(CloseRequest::asEscape, PointerInput::keep);
    }
    releaseUndoStep(StepHold::shiftKey);
    if (!(s & shiftBits::alt)) {
      // ALT released: put back the attribute from before an ALT-drawn run, or
      // remember the current one for the next run.
      releaseUndoStep(StepHold::altRun);
      if (editor.altDrew) {
        editor.drawAttribute = editor.altSavedAttribute;
        drawColourBar();
        editor.altDrew = false;
      } else {
        editor.altSavedAttribute = editor.drawAttribute;
      }
    }
    key = readKey(CloseRequest::asEscape, PointerInput::keep);
    if (key.empty() && pointerEventWaiting()) return key;
  }
  return key;
}

// What a key writes into the grid is one undo step (or part of the step a held key
// keeps open); a key that writes nothing makes none. A letter is looked up in lower
// case, so that Caps Lock changes nothing.
void carryOutKey(const KeyCode& pressed) {
  const KeyCode key = pressed.size() == 1 ? lowerAscii(pressed) : pressed;
  for (const Binding& binding : bindings) {
    if (binding.key == key) {
      if (binding.actsWhen()) {
        const UndoStep step;
        binding.action();
      }
      return;
    }
  }
}

std::vector<KeyCode> boundKeys() {
  std::vector<KeyCode> keys;
  for (const Binding& binding : bindings) keys.push_back(binding.key);
  return keys;
}

void incrementDrawAttribute() {
  editor.drawAttribute = editor.drawAttribute == 255 ? 0 : static_cast<std::int16_t>(editor.drawAttribute + 1);
  drawColourBar();
}

void decrementDrawAttribute() {
  editor.drawAttribute = editor.drawAttribute == 0 ? 255 : static_cast<std::int16_t>(editor.drawAttribute - 1);
  drawColourBar();
}

void stepDrawAttribute() {
  if (editor.altDirection == AltDirection::up) {
    incrementDrawAttribute();
  } else {
    decrementDrawAttribute();
  }
}

void setEditLoopWaitHook(EditLoopWaitHook hook) { waitHook = hook; }
