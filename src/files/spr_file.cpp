// The SPR sprite file: the name rule and the writer (width, height, then the cells
// column by column, one byte each).
#include "files/spr_file.h"

#include "platform/files/files.h"
#include "sprite/editor_state.h"

namespace {

constexpr int fileNumber = 1;
constexpr std::string_view sprLabel = ".SPR(loadable)";
constexpr std::string_view sprExtension = ".SPR";

// One byte into the file: a one-character text without a line end.
void writeByte(int value) { writeText(fileNumber, std::string(1, static_cast<char>(value)), false); }

}  // namespace

std::string sprFileName(std::string_view typed) {
  std::string name(typed);
  if (name.find('.') == std::string::npos) name += sprExtension;
  return name;
}

void writeSprFile(const Selection& selection) {
  const std::string name = sprFileName(promptForFileName(sprLabel));
  openFile(name, fileNumber, FileMode::output);
  writeByte(selection.right - selection.left);
  writeByte(selection.bottom - selection.top);
  for (int x = selection.left; x < selection.right; ++x) {
    for (int y = selection.top; y < selection.bottom; ++y) writeByte(editor.spriteGrid.at(x, y));
  }
  closeFile(fileNumber);
}
