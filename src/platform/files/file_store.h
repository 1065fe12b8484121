// The store a host may keep its files in beneath the file system: for a host whose
// file system lives in memory and whose files last only in a store of its own (the
// web page's storage). The file services call it at the three moments a store has to
// know of: before a directory is read, when a written file is finished, and before
// a file is removed.
//
// Each call returns 0, or the error code the step fails with; the file system is
// then left as the step found it, and the step is retried or abandoned like any
// failed host call. A call may take as long as the store needs: the file services
// wait for it (the web host suspends the program until its storage has answered).
// Without a store (the default, on Linux) the file system keeps the files alone.
#pragma once

#include <string>

struct FileStore {
  // Brings the host directory `directory` up to date with the store before its
  // entries are read (another program may have changed the store meanwhile); a
  // directory the store does not hold fails, with 76 "Path not found".
  int (*refresh)(const std::string& directory) = nullptr;
  // A written file is finished: the bytes now in the host file `content` become the
  // file `path` in the store. A save renames its temporary over the file only after
  // this returned 0, so that a refused store leaves both as they were.
  int (*keep)(const std::string& content, const std::string& path) = nullptr;
  // The host file `path` is about to be removed: it goes from the store first.
  int (*remove)(const std::string& path) = nullptr;
};

// Installed once by the program's entry, like the host; resetting the file services
// keeps it. An empty FileStore puts the default back.
void setFileStore(const FileStore& store);

// For the file services: the store's calls, each 0 without a store.
int refreshFromStore(const std::string& directory);
int keepInStore(const std::string& content, const std::string& path);
int removeFromStore(const std::string& path);
