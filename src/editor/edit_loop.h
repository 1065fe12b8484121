// The edit loop: one pass per key, the shift-key polling, and the key bindings.
#pragma once

#include <vector>

#include "platform/keyboard/keyboard.h"

[[noreturn]] void runEditLoop();  // ends only by ending the program or by unwinding
void runEditPass();               // one pass: marker, readouts, wait, cell, key
KeyCode waitForKey();
void carryOutKey(const KeyCode& key);
// The keys of the key table in its order; a key in it twice would never reach its
// second row, so each is there once.
std::vector<KeyCode> boundKeys();
void plot();   // the cell under the cursor to the draw attribute, redrawn
void erase();  // the cell under the cursor to 0, redrawn
void incrementDrawAttribute();
void decrementDrawAttribute();
void stepDrawAttribute();

// Called each time the edit loop is about to look for a key: the moment at which the
// grid stands as the user sees it, and at which something outside a key's answer may
// change it (the web page restores a kept drawing here). The hook returns true when
// it changed the grid: the pass then ends without a key, and the next one shows the
// cursor marker and the readouts over the new cells. Installed once by the program's
// entry, like the host (nullptr: none); resets keep it.
using EditLoopWaitHook = bool (*)();
void setEditLoopWaitHook(EditLoopWaitHook hook);
