// The safe save: a file opened for output is written to a temporary beside its
// target and renamed over it only when closed complete; the temporaries of saves
// whose process ended are swept away; an unfinished save is undone.
#pragma once

#include <string>

#include "platform/files/file_names.h"
#include "platform/files/open_file_table.h"

// Where a save goes: a temporary file renamed over `path` once complete.
struct SaveTarget {
  std::string path;
  std::string temporaryPath;
};

// A save closed complete while saves are held: its temporary and the file it is to
// replace.
struct HeldSave {
  std::string temporaryPath;
  std::string path;
};

// Opens the save of `name`: its temporary (or the file itself) in `fd`. A save to a
// link goes to the link's final target, so that the link stays a link and its
// target gets the new bytes; the temporary file is made beside the target.
int openForOutput(const ResolvedName& name, int& fd, SaveTarget& target);
// Puts the finished save in place of the file it replaces (the bytes are on the
// medium already): the rename, then the directory to the medium. While saves are
// held, the save joins them instead (see holdFinishedSaves).
int finishSave(OpenFile& file);
// True while finished saves are held: their bytes go to the medium together.
bool savesHeld();
// Undoes a save that was not finished: its temporary goes. The file stays open and
// in the table; only async-signal-safe calls are made.
void undoUnfinishedSave(OpenFile& file);
// The next save in each directory sweeps it again (after a save failed).
void forgetSweptFolders();
// The directory part of a host path ("." for none).
std::string directoryOf(const std::string& path);
// The state at program start: no save held, no directory swept, the temporaries'
// counter back to its start.
void resetSafeSave();
