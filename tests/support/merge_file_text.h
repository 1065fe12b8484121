// The fixed lines of every merge file, and the whole text of one.
#pragma once

#include <string>
#include <vector>

// The eleven header lines, and the closing line.
const std::vector<std::string>& mergeHeader();
const std::string& mergeClosing();
// The text of a merge file: the header, the given lines, the closing line, each
// ended by CR LF.
std::string mergeFileWith(const std::vector<std::string>& lines);
