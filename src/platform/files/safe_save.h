// The safe save: a file opened for output is written to a temporary beside its
// target and renamed over it only when closed complete; the temporaries of saves
// whose process ended are swept away; an unfinished save is undone.
#pragma once

#include <string>

#include "platform/files/file_names.h"
#include "platform/files/open_file_table.h"

// Where a save goes, and how: through a temporary file renamed over `path`, or,
// where the directory refuses one, into the existing file itself, whose earlier
// content is kept to be put back should the save not be finished.
struct SaveTarget {
  std::string path;
  std::string temporaryPath;
  bool inPlace = false;
  std::string earlierContent;
};

// Opens the save of `name`: its temporary (or the file itself) in `fd`. A save to a
// link goes to the link's final target, so that the link stays a link and its
// target gets the new bytes; the temporary file is made beside the target.
int openForOutput(const ResolvedName& name, int& fd, SaveTarget& target);
// Puts the finished save in place of the file it replaces (the bytes are on the
// medium already): the rename, then the directory to the medium.
int finishSave(OpenFile& file);
// Undoes a save that was not finished: its temporary goes, and a file written in
// place gets its earlier content back. The file stays open and in the table; only
// async-signal-safe calls are made.
void undoUnfinishedSave(OpenFile& file);
// The directory part of a host path ("." for none).
std::string directoryOf(const std::string& path);
// The temporaries' counter back to its start.
void resetSafeSave();
