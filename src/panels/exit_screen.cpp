// The exit screen: the text mode, then the exit text's lines from the text store.
#include "panels/exit_screen.h"

#include "panels/text_store.h"
#include "platform/display/display.h"

void showExitScreen() {
  setTextMode();
  restartAt(textLabel::exitText);
  for (int i = 0; i < exitTextLines; ++i) printText(readString(), true);
}
