// DOS 8.3 names on a Linux file system: normalising typed names, matching them to
// host entries without regard to case, and the wildcards of deleting.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/errors/error_codes.h"
#include "platform/code_page/code_page.h"
#include "platform/files/file_names.h"
#include "platform/files/file_store.h"

namespace {

// The module's state; its default value is the state at program start.
struct FileNamesState {
  std::string root = ".";  // the directory that names are relative to
  bool hostPaths = false;  // names are host paths, not typed DOS names
};
FileNamesState fileNames;

constexpr std::string_view forbiddenCharacters = "\"+,:;<=>[]|";
constexpr std::size_t baseLength = 8;
constexpr std::size_t extensionLength = 3;

bool isSeparator(char c) { return c == '/' || c == '\\'; }
bool isWildcard(char c) { return c == '*' || c == '?'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name's characters in upper case, as the code page has them.
std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(upperCaseCp437(static_cast<unsigned char>(c)));
  return upper;
}

bool isDotPart(std::string_view part) { return part == "." || part == ".."; }

// One part between separators, by the 8.3 rules. Without a point, a name longer than
// 8 characters continues as the extension after its eighth character. With a point,
// the name before it is cut to 8 characters, as DOS cuts it, and the extension to 3.
int normalisePart(std::string_view part, std::string& normalised) {
  for (char c : part) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return errorCodes::badFileName;
    if (forbiddenCharacters.find(c) != std::string_view::npos) return errorCodes::badFileName;
  }
  const std::size_t point = part.find('.');
  std::string base(part.substr(0, point));
  std::string extension;
  if (point != std::string_view::npos) {
    extension = part.substr(point + 1);
    if (extension.find('.') != std::string::npos) return errorCodes::badFileName;
    if (base.size() > baseLength) base.resize(baseLength);
  } else if (base.size() > baseLength) {
    extension = base.substr(baseLength);
    base.resize(baseLength);
  }
  if (extension.size() > extensionLength) extension.resize(extensionLength);
  normalised = upperCase(base);
  if (!extension.empty()) {
    normalised += '.';
    normalised += upperCase(extension);
  }
  if (normalised.empty()) return errorCodes::badFileName;  // nothing but a point
  return 0;
}

// The parts of a normalised name, and whether it starts at the root directory.
struct NameParts {
  bool fromRoot = false;
  std::vector<std::string> parts;
};

NameParts splitNormalised(const std::string& normalised) {
  NameParts split;
  std::size_t start = 0;
  if (!normalised.empty() && normalised.front() == '/') {
    split.fromRoot = true;
    start = 1;
  }
  for (;;) {
    const std::size_t end = normalised.find('/', start);
    split.parts.push_back(normalised.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return split;
}

std::string joinPath(const std::string& directory, const std::string& entry) {
  if (directory == "/") return "/" + entry;
  return directory + "/" + entry;
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The program's name for a host entry: true and its characters (code page 437) in
// upper case for one already in 8.3 form apart from case; false for any other.
bool programName(std::string_view entry, std::string& name) {
  if (entry.empty() || isDotPart(entry)) return false;
  const std::string characters = cp437FromName(entry);
  for (char c : characters) {
    if (isSeparator(c) || isWildcard(c)) return false;
  }
  return normalisePart(characters, name) == 0 && name == upperCase(characters);
}

// An entry of a host directory that the program can see.
struct VisibleEntry {
  std::string onDisk;
  std::string name;  // the program's name for it (programName)
};

// The visible entries of a host directory, in the order of their names on disk;
// the host's store is asked to refresh it first unless it just did.
int listDirectory(const std::string& directory, std::vector<VisibleEntry>& entries, bool refreshed = false) {
  if (!refreshed) {
    if (const int code = refreshFromStore(directory)) return code;
  }
  DIR* handle = ::opendir(directory.c_str());
  if (handle == nullptr) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR: return errorCodes::pathNotFound;
      case EACCES: return 0;  // unlistable: only names in their upper-case form are found
      case EMFILE:
      case ENFILE: return errorCodes::tooManyFiles;
      default: return errorCodes::deviceIoError;
    }
  }
  std::string name;
  while (const dirent* item = ::readdir(handle)) {
    if (programName(item->d_name, name)) entries.push_back({item->d_name, name});
  }
  ::closedir(handle);
  std::sort(entries.begin(), entries.end(),
            [](const VisibleEntry& a, const VisibleEntry& b) { return a.onDisk < b.onDisk; });
  return 0;
}

// Finds the entry of `directory` that the normalised part names, comparing the
// program's characters: a name on disk is in UTF-8 (cp437FromName), and a new one
// is made so. Several host names can differ in case only; the one spelt exactly as
// the normalised part would be on disk wins, else the first in name order.
int findEntry(const std::string& directory, const std::string& part, std::string& entry,
              bool& exists) {
  const std::string onDisk = utf8FromCp437(part);
  if (const int code = refreshFromStore(directory)) return code;
  // The name spelt exactly as the program writes it wins over every other spelling:
  // when it is there in a directory that can be listed, the listing would find it,
  // and no directory is read, however many files it holds.
  struct stat info {};
  if (::lstat(joinPath(directory, onDisk).c_str(), &info) == 0 && ::access(directory.c_str(), R_OK) == 0) {
    entry = onDisk;
    exists = true;
    return 0;
  }
  std::vector<VisibleEntry> entries;
  if (const int code = listDirectory(directory, entries, true)) return code;
  exists = false;
  for (const VisibleEntry& candidate : entries) {
    if (candidate.name != part) continue;
    if (!exists || candidate.onDisk == onDisk) entry = candidate.onDisk;
    exists = true;
  }
  if (!exists) entry = onDisk;
  return 0;
}

// The entry of `directory` that the normalised last part of a name names, and
// whether it is there. A directory that cannot be listed shows no entry, but the
// name can still be there as the program spells it.
int resolveEntry(const std::string& directory, const std::string& part, ResolvedName& resolved) {
  resolved.directory = directory;
  if (const int code = findEntry(directory, part, resolved.entry, resolved.listed)) return code;
  struct stat info {};
  resolved.exists = resolved.listed || ::lstat(joinPath(directory, resolved.entry).c_str(), &info) == 0;
  return 0;
}

// Resolves every part but the last to an existing host directory.
int resolveDirectory(const NameParts& split, std::string& directory) {
  directory = split.fromRoot ? "/" : fileRoot();
  if (!isDirectory(directory)) return errorCodes::pathNotFound;
  for (std::size_t i = 0; i + 1 < split.parts.size(); ++i) {
    const std::string& part = split.parts[i];
    if (part.find_first_of("*?") != std::string::npos) return errorCodes::badFileName;
    std::string entry = part;
    bool exists = true;
    if (!isDotPart(part)) {
      if (const int code = findEntry(directory, part, entry, exists)) return code;
    }
    directory = joinPath(directory, entry);
    if (!exists || !isDirectory(directory)) return errorCodes::pathNotFound;
  }
  return 0;
}

// A name's two fields padded with blanks, the wildcard * filling the rest of its
// field with ?, as DOS compares names.
std::array<char, baseLength + extensionLength> nameFields(std::string_view name) {
  std::array<char, baseLength + extensionLength> fields;
  fields.fill(' ');
  const std::size_t point = name.find('.');
  const std::string_view base = name.substr(0, point);
  const std::string_view extension =
      point == std::string_view::npos ? std::string_view{} : name.substr(point + 1);
  auto fill = [&fields](std::string_view text, std::size_t from, std::size_t length) {
    for (std::size_t i = 0; i < length && i < text.size(); ++i) {
      if (text[i] == '*') {
        std::fill(fields.begin() + static_cast<long>(from + i),
                  fields.begin() + static_cast<long>(from + length), '?');
        return;
      }
      fields[from + i] = text[i];
    }
  };
  fill(base, 0, baseLength);
  fill(extension, baseLength, extensionLength);
  return fields;
}

bool fieldsMatch(std::string_view pattern, std::string_view name) {
  const auto wanted = nameFields(pattern);
  const auto have = nameFields(name);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (wanted[i] != '?' && wanted[i] != have[i]) return false;
  }
  return true;
}

}  // namespace

void setFileRoot(std::string directory) { fileNames.root = std::move(directory); }
const std::string& fileRoot() { return fileNames.root; }
void resetFileNames() { fileNames = {}; }

int normaliseFileName(std::string_view name, std::string& normalised) {
  if (name.empty()) return errorCodes::badFileNameOrNumber;
  if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') return errorCodes::deviceUnavailable;
  std::string result;
  std::size_t start = 0;
  if (isSeparator(name.front())) {
    result = "/";
    start = 1;
  }
  for (bool first = true;; first = false) {
    std::size_t end = start;
    while (end < name.size() && !isSeparator(name[end])) ++end;
    const std::string_view part = name.substr(start, end - start);
    if (part.empty()) return errorCodes::badFileName;
    std::string normalisedPart;
    if (isDotPart(part)) {
      normalisedPart = part;
    } else if (const int code = normalisePart(part, normalisedPart)) {
      return code;
    }
    if (!first) result += '/';
    result += normalisedPart;
    if (end == name.size()) break;
    start = end + 1;
  }
  normalised = result;
  return 0;
}

int addedFileName(std::string_view typed, std::string& onDisk) {
  if (std::any_of(typed.begin(), typed.end(), [](char c) { return isSeparator(c) || isWildcard(c); })) return errorCodes::badFileName;
  std::string normalised;
  if (const int code = normaliseFileName(typed, normalised)) return code;
  if (isDotPart(normalised)) return errorCodes::badFileName;
  onDisk = utf8FromCp437(normalised);
  return 0;
}

void setHostPathNames(bool on) { fileNames.hostPaths = on; }
bool hostPathNames() { return fileNames.hostPaths; }

namespace {

// A host path taken as it is: its directory and last part, no 8.3 rules, no
// matching of case.
int resolveHostPath(std::string_view name, ResolvedName& resolved) {
  if (name.empty()) return errorCodes::badFileNameOrNumber;
  const std::string path(name);
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    resolved.directory = fileRoot();
    resolved.entry = path;
  } else {
    resolved.directory = slash == 0 ? "/" : path.substr(0, slash);
    resolved.entry = path.substr(slash + 1);
    if (path.front() != '/') resolved.directory = joinPath(fileRoot(), resolved.directory);
  }
  if (resolved.entry.empty()) return errorCodes::badFileName;
  struct stat info {};
  resolved.exists = ::lstat(resolved.path().c_str(), &info) == 0;
  // An entry that is there is in a directory that is there.
  if (!resolved.exists && !isDirectory(resolved.directory)) return errorCodes::pathNotFound;
  resolved.listed = resolved.exists;
  resolved.mode = resolved.exists ? info.st_mode : 0;
  return 0;
}

}  // namespace

int resolveFileName(std::string_view name, ResolvedName& resolved) {
  if (hostPathNames()) return resolveHostPath(name, resolved);
  std::string normalised;
  if (const int code = normaliseFileName(name, normalised)) return code;
  if (normalised.find_first_of("*?") != std::string::npos) return errorCodes::badFileName;
  const NameParts split = splitNormalised(normalised);
  std::string directory;
  if (const int code = resolveDirectory(split, directory)) return code;
  const std::string& last = split.parts.back();
  if (isDotPart(last)) {
    resolved.directory = directory;
    resolved.entry = last;
    resolved.exists = resolved.listed = true;
    return 0;
  }
  return resolveEntry(directory, last, resolved);
}

int matchFileNames(std::string_view name, std::vector<std::string>& paths) {
  std::string normalised;
  if (const int code = normaliseFileName(name, normalised)) return code;
  const NameParts split = splitNormalised(normalised);
  std::string directory;
  if (const int code = resolveDirectory(split, directory)) return code;
  const std::string& pattern = split.parts.back();
  paths.clear();
  if (isDotPart(pattern)) {
    paths.push_back(joinPath(directory, pattern));
    return 0;
  }
  const bool wildcards = pattern.find_first_of("*?") != std::string::npos;
  if (!wildcards) {
    // One name is one file: the entry that opening the name finds, and no other
    // host entry that differs from it in case only.
    ResolvedName resolved;
    if (const int code = resolveEntry(directory, pattern, resolved)) return code;
    if (resolved.exists) paths.push_back(joinPath(directory, resolved.entry));
    return 0;
  }
  std::vector<VisibleEntry> entries;
  if (const int code = listDirectory(directory, entries)) return code;
  for (const VisibleEntry& entry : entries) {
    if (!fieldsMatch(pattern, entry.name)) continue;
    const std::string path = joinPath(directory, entry.onDisk);
    // Wildcards find files only, as DOS's search does; a directory named exactly is
    // found, so that deleting it is refused rather than not found.
    if (wildcards && isDirectory(path)) continue;
    paths.push_back(path);
  }
  return 0;
}
