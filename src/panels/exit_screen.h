// The exit screen: the text screen with the exit text, shown when the program ends
// by the user's choice or before a fatal report.
#pragma once

void showExitScreen();
