// The edit-time error recovery: the error panel and its three answers.
#pragma once

#include "platform/errors/errors.h"
#include "platform/keyboard/keyboard.h"

ErrorAnswer editErrorHandler(int code);

// The three beeps that announce an error, to the edit-time and the start-up handler.
void soundFailureBeeps();

// What a key pressed on the error panel answers; none: the key is ignored.
enum class PanelAnswer { none, retry, backToEditMode, end };
PanelAnswer panelAnswerFor(const KeyCode& key);
