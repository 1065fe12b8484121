// The edit loop: one pass per key, the shift-key polling, and the key bindings.
#pragma once

#include "platform/keyboard/keyboard.h"

[[noreturn]] void runEditLoop();  // ends only by ending the program or by unwinding
void runEditPass();               // one pass: marker, readouts, wait, cell, key
KeyCode waitForKey();
void carryOutKey(const KeyCode& key);
void incrementDrawAttribute();
void decrementDrawAttribute();
void stepDrawAttribute();
