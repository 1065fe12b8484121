// File services: files by name and number in the four modes, number input, text
// output, one-byte records, deletion with wildcards, DOS 8.3 names on Linux.
//
// Names are relative to the file root (the current directory unless a test sets
// another), normalised by the 8.3 rules and matched part by part without regard to
// case. Every failure is raised through raiseError with the PC's error code.
//
// A file opened for output is written to a temporary file beside the target and
// replaces it only when closed complete; abandonOpenFiles drops such a file and
// leaves what was on disk as it was. A directory that refuses the temporary
// refuses the save (70), even when the file itself is writable. What the program
// writes to a file is gathered and handed to the host at the close (a file of up to
// 64 KiB in one write), so a full disk can show at the close rather than at a write.
// A write that fails leaves the file as it was before that write, and a close that
// fails to hand the bytes over keeps the writes that landed whole, so that
// retrying the step gives the same bytes as an undisturbed run.
#pragma once

#include <signal.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_names.h"

enum class FileMode { input, output, append, random };

void openFile(std::string_view name, int number, FileMode mode, int recordLength = 1,
              bool readOnly = false);
void closeFile(int number);             // a number that is not open: nothing
bool endOfFile(int number);
std::int32_t inputNumber(int number, int bits);  // bits 16 or 32
void writeText(int number, std::string_view text, bool endLine);
void writeNumber(int number, std::int32_t value, bool endLine);
std::uint8_t readRecord(int number);    // the next one-byte record; 0 past the end
void deleteFile(std::string_view name);

bool fileIsOpen(int number);
// True when the name finds an entry on disk, of whatever kind; a bad name or a
// missing directory finds none. Nothing is opened, created or raised.
bool fileExists(std::string_view name);
// Opens a host path (not a typed name) for reading the way every file here is
// opened: only a regular file after following links, without waiting for a writer,
// never as a controlling terminal. Returns 0 with the descriptor (the caller closes
// it), or the code: 53 when nothing is there, 75 when it is not a regular file (a
// directory, a FIFO, a device, a link to nothing) or may not be read.
int openRegularFileForReading(const std::string& path, int& fd);
// Closes every open file (ending the program): what was appended goes to the medium,
// and an unfinished save is dropped, its target keeping its earlier content.
void closeAllFiles();
// Closes every open file without finishing it: a file open for output is dropped
// and its target left untouched (going back to edit mode abandons a save).
void abandonOpenFiles();
// Removes the temporary file of every unfinished save (held ones too), closing and
// freeing nothing: for a process that
// ends at once, from a signal handler or another thread (it makes only
// async-signal-safe calls). A handler on the thread that uses the files meets no
// save half recorded: a save's temporary is made and recorded, and a save dropped
// or held and its record cleared, with signals held back; a save finished clears
// its record only after the rename, so that a handler in between removes a name
// that is gone. Another thread can, should that thread be changing a record at
// the moment.
void dropUnfinishedSaves();
// Holds back every signal in the calling thread for the scope, so that a handler
// finds what the scope changes either as it was before or as it is after. The
// file services hold signals back around every change to a save's record; a
// program whose handler undoes state of its own too holds them back around each
// change to that state.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t before_;
};
// Removes the temporary files that saves of this program left in the file root when
// their process ended without finishing them (killed, or its display gone). One of
// a process that is still running is another instance's save and stays. The first
// save of a run in any other directory (a subdirectory, the directory of a link's
// target) does the same there, and after a save failed the next save in each
// directory does it again; a directory is never swept once per file.
void removeStaleTemporaries();

// A batch of saves (the converter's sheet, or several inputs into a folder): from
// holdFinishedSaves on, a file opened for output and closed complete keeps its
// temporary, written but not yet synced nor renamed. putHeldSavesInPlace then makes
// every held temporary durable together (one sync of each file system), renames
// each over its file, and syncs each folder once; returns 0, or the code with the
// file or folder it failed at (the saves renamed before it stay, the others are
// dropped). Whatever ends the process on the way, each file is whole: new, or as
// it was. dropHeldSaves removes the held temporaries, leaving every file as it was.
// Either ends the holding.
void holdFinishedSaves();
int putHeldSavesInPlace(std::string& failedPath);
void dropHeldSaves();

// The state at program start: open files abandoned, no fault hook, the file root
// ".".
void resetFileServices();

// The file root and the normalising of typed names are in file_names.h.

// Fault injection for tests: the hook is asked before each host operation and
// returns an error code to fail it with, or 0 to let it run.
// `truncate` is the cut back after a failed write; `sync` the sync of a batch's
// file system, `rename` one held save put in place.
enum class FileOperation { open, write, read, close, remove, truncate, sync, rename };
using FileFaultHook = std::function<int(FileOperation operation, std::string_view path)>;
void setFileFaultHook(FileFaultHook hook);  // empty: no faults
