// The typing of one line at the text cursor, over the keyboard and the display.
#pragma once

#include <string>
#include <string_view>

// One line typed at the text cursor after `prompt`; Ctrl-C ends the program.
std::string inputLine(std::string_view prompt);

// The state at program start: no line being typed.
void resetLineInput();
