// The table of open files.
#include "platform/files/open_file_table.h"

#include <unistd.h>

namespace {

// The module's state; its default value is the state at program start.
OpenFileTable table;

}  // namespace

OpenFileTable& openFiles() { return table; }

OpenFile* findFile(int number) {
  for (OpenFile& file : table) {
    if (file.used && file.number == number) return &file;
  }
  return nullptr;
}

OpenFile* freeSlot() {
  for (OpenFile& file : table) {
    if (!file.used) return &file;
  }
  return nullptr;
}

void releaseSlot(OpenFile& file) {
  file.used = false;
  file.number = 0;
  file.fd = -1;
  file.path.clear();
  file.temporaryPath.clear();
  file.gathered.clear();
  file.gatheredEnds.clear();
  file.tailToCut = false;
  file.position = 0;
  file.recordNumber = 0;
  file.nextByte = unknownByte;
  file.blockStart = 0;
  file.blockLength = 0;
}

void closeSlot(OpenFile& file) {
  if (file.fd >= 0) ::close(file.fd);
  if (file.temporaryPath.empty()) {
    // A handler looks at no other part of a slot.
    releaseSlot(file);
    return;
  }
  const SignalsHeldBack held;
  releaseSlot(file);
}

void resetOpenFileTable() { table = {}; }
