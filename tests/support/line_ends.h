// Text files as Linux editors write them: the same lines with line feeds alone.
#pragma once

#include <string>
#include <string_view>

// The text with each CR LF line end made a line feed alone; a carriage return
// that no line feed follows stays.
std::string withLineFeedsAlone(std::string_view crLfText);
