// The tests' scratch folders: made with mkdtemp, removed whole.
#include "support/scratch_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

// Ties a temporary folder to an object's lifetime and reads and writes files in it by relative
// name. Both write overloads end in the string_view one. A file that cannot be opened reads as
// nothing, while names throws when the folder cannot be listed.
ScratchFolder::ScratchFolder(std::string_view tag) {
  std::string pattern = (fs::temp_directory_path() / ("varnoke-" + std::string(tag) + "-XXXXXX")).string();
  // mkdtemp replaces the six X in place, so `pattern` must be writable and holds the real path
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // Only folders need their rights back for their entries to be listed and removed;
  // links are left alone, so that nothing outside the folder is touched.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  std::error_code error;
  fs::recursive_directory_iterator it(path_, fs::directory_options::skip_permission_denied, error);
  // Each folder gets its rights back when the iterator reaches it, before the increment tries to
  // enter it. The error codes keep these calls from throwing out of the destructor.
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (fs::is_directory(it->symlink_status(ignored)))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void ScratchFolder::write(std::string_view name, std::string_view bytes) const {
  const fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
  write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::optional<std::string> ScratchFolder::read(std::string_view name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // An empty file gives an empty string, not nothing.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ScratchFolder::names(std::string_view folder) const {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path_ / folder)) found.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sorting makes the result comparable.
  std::sort(found.begin(), found.end());
  return found;
}
