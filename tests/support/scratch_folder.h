// A fresh folder under the system's temporary directory for one test, with small
// file helpers; removed with everything in it when the test is done.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScratchFolder {
 public:
  // Makes <temporary directory>/varnoke-<tag>-XXXXXX with mkdtemp; throws when it
  // cannot.
  explicit ScratchFolder(std::string_view tag);
  // Removes the folder and everything in it; the owner first gets back the rights
  // to every folder inside that a test took them from.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` as the file `name` (a path inside the folder), replacing it and
  // making the folders on the way.
  void write(std::string_view name, std::string_view bytes) const;
  void write(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
  // The bytes of the file `name`, or nothing when it cannot be read.
  std::optional<std::string> read(std::string_view name) const;
  // The names of the entries of `folder` (a path inside the folder; the folder itself
  // when empty), sorted.
  std::vector<std::string> names(std::string_view folder = {}) const;

 private:
  std::filesystem::path path_;
};
