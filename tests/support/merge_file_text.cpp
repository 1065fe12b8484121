// The merge file's fixed lines as one table.
#include "support/merge_file_text.h"

// Keeps the merge file's fixed lines in one place, each built once on first use, and joins them
// with a caller's lines. The lines are held without line ends; mergeFileWith adds them.
const std::vector<std::string>& mergeHeader() {
  static const std::vector<std::string> lines = {
      "",
      "'*****************************************",
      "'* The data statements below have been   *",
      "'* created using `VarNoke v1', written   *",
      "'* by Rudovesko.  They are intended to   *",
      "'* be read into a basic long integer     *",
      "'* array and then used by the basic PUT  *",
      "'* statement (graphics).                 *",
      "'*****************************************",
      "",
      "' The first statement is a count of how many statements are to follow -1.",
  };
  return lines;
}

const std::string& mergeClosing() {
  // An apostrophe and 41 asterisks, 42 characters in all.
  static const std::string line = "'" + std::string(41, '*');
  return line;
}

std::string mergeFileWith(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : mergeHeader()) text += line + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  // With no lines given, the text is the eleven header lines and this one.
  return text + mergeClosing() + "\r\n";
}
