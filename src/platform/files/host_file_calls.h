// The open, read, write and remove primitives over POSIX calls, each returning 0 or
// the PC's error code, and the fault hook that tests put before each of them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/files/file_names.h"
#include "platform/files/files.h"
#include "platform/files/open_file_table.h"

// The installed hook's code for the operation on `path`; 0 without a hook.
int askFaultHook(FileOperation operation, const std::string& path);
void clearFileFaultHook();

// A file without any write bit is read-only for everyone, root included, as a file
// with the DOS read-only attribute was; so is one that the user may not write.
bool readOnly(const std::string& path, const struct stat& info);

// Opens an existing entry that is, after following links, a regular file. Anything
// else (a directory, a FIFO, a device, a link to nothing) is refused with 75 before
// it is opened, so that no open waits for a writer or touches a device; the open
// itself does not wait either, should the name become a FIFO in between.
int openRegular(const std::string& path, int flags, int& fd);
// Reading takes a name that the directory's listing shows: in a directory that
// cannot be listed an input open finds nothing (53).
int openForInput(const ResolvedName& name, int& fd);
// Append and random modes work on the file itself. A missing one is created, but
// never through a link and never over a file that appeared meanwhile.
int openInPlace(const ResolvedName& name, int flags, int& fd);
// The first `size` bytes of the file (fewer if it is shorter).
int readWhole(int fd, off_t size, std::string& content);

// One byte of the file at `at`: -1 past its end.
int fetchByte(OpenFile& file, off_t at, int& byte);
// One write of the program: all of `bytes` after what the file holds. They are
// gathered and go to the host with the others at the close (or when the gathering
// is full), so that a file costs one host write. On failure the file is as it was
// before this write, so a retry writes the same bytes again.
int writeBytes(OpenFile& file, std::string_view bytes);
// Hands the gathered bytes to the host. When the host takes only part of them, the
// program's writes that landed whole stay in the file, the file is cut back to
// their end, and the rest stay gathered for a retry.
int handOverGathered(OpenFile& file);
// Cuts off the tail that a failed write left and a failed cut could not remove.
int cutTail(OpenFile& file);
// Removes the entry as DOS deletes a file: a directory or a read-only file is
// refused; a link is removed itself.
int removeOnHost(const std::string& path);
