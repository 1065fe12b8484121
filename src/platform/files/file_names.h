// Typed DOS names: the file root they are relative to, their normalising by the 8.3
// rules, and (inside the file services) their resolving to host paths and wildcard
// matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The directory that names are relative to ("." by default).
void setFileRoot(std::string directory);
const std::string& fileRoot();
void resetFileNames();  // the file root "." again, typed DOS names

// Names as host paths, taken as they are, in place of typed DOS names: for a
// program that is given its files' names on its command line (the converter).
// Off by default; the editor never turns it on.
void setHostPathNames(bool on);
bool hostPathNames();

// The start of every temporary file name the file services write ('=' is in no
// DOS name, so that no typed name matches one); a store of its own keeps none.
inline constexpr std::string_view temporaryPrefix = ".varnoke=";

// Normalises a typed name by the 8.3 rules, part by part; returns 0 and the
// normalised name, or the error code the name raises (64, 68, 52).
int normaliseFileName(std::string_view name, std::string& normalised);

// The name on disk (UTF-8) of a file that a host adds to the file root under the
// name `typed` (code page 437, as a keyboard types it; an upload to the web page):
// the name as a typed one is normalised, a name of one file in the file root itself.
// Returns 0 with it in `onDisk`, or the error code that typing the name raises: 64
// for a path, a wildcard, "." or "..", or normaliseFileName's code.
int addedFileName(std::string_view typed, std::string& onDisk);

// A typed name resolved against the file root: the host directory that holds the
// file, and the entry in it (the existing entry matched without regard to case,
// or the normalised upper-case name of a new file).
struct ResolvedName {
  std::string directory;  // host path of the directory, never empty
  std::string entry;      // name inside it
  // An entry of that name is on disk: the directory's listing shows it, or, in a
  // directory that cannot be listed, the name is there as the program spells it.
  bool exists = false;
  bool listed = false;    // the directory's listing shows it
  // The entry's type and permission bits as the resolving found them without
  // following a link (st_mode); 0 when it did not look at the entry itself.
  unsigned mode = 0;
  std::string path() const { return directory + "/" + entry; }
};

// Normalises `name` and resolves every directory part (76 when one is missing) and
// the last part. Wildcards are refused with 64. Returns 0 or the error code.
int resolveFileName(std::string_view name, ResolvedName& resolved);

// Every file that the normalised name matches, wildcards * and ? allowed in its
// last part, as host paths in name order. Returns 0 (perhaps with no match) or the
// code of a bad name or a missing directory.
int matchFileNames(std::string_view name, std::vector<std::string>& paths);
