// The host's store beneath the file system, as the file services reach it.
#include "platform/files/file_store.h"

namespace {

// Installed once, like the host: not part of the state that resets put back.
FileStore installedStore;

}  // namespace

void setFileStore(const FileStore& store) { installedStore = store; }

int refreshFromStore(const std::string& directory) {
  return installedStore.refresh ? installedStore.refresh(directory) : 0;
}

int keepInStore(const std::string& content, const std::string& path) {
  return installedStore.keep ? installedStore.keep(content, path) : 0;
}

int removeFromStore(const std::string& path) { return installedStore.remove ? installedStore.remove(path) : 0; }
