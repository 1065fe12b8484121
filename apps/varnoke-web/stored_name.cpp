// What the page asks of the program for a file added to it: the name it is stored
// under, by the program's own rules.
#include "stored_name.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/code_page/code_page.h"
#include "platform/files/file_names.h"

namespace {

// What webStoredName answers for a name it refuses, besides the file errors.
constexpr int nulInName = -1;
constexpr int characterWithoutPlace = -2;

}  // namespace

// The refusals' numbers by name, as JSON, for the page's file list.
EM_JS(void, webSetStoredNameFacts, (const char* json),
      { Module.varnokeFiles.setFacts(JSON.parse(UTF8ToString(json))); });

void tellPageStoredNameRefusals() {
  const std::string json = "{\"nulInName\": " + std::to_string(nulInName) +
                           ", \"characterWithoutPlace\": " + std::to_string(characterWithoutPlace) + "}";
  webSetStoredNameFacts(json.c_str());
}

extern "C" {

// The name a file added to the page is stored under, by the rules of a typed name:
// `utf8` (`length` bytes) read as the characters of code page 437 that a keyboard
// would type, then named as the file services name an added file (addedFileName).
// Returns 0 with the stored name (as on disk, UTF-8) in `out`; for a refused name -1
// (a NUL in it), -2 (a character the code page lacks, which is then in `out`), or the
// file error the name would raise (64 for a name that is no DOS name, or that names
// a directory or several files).
EMSCRIPTEN_KEEPALIVE int webStoredName(const char* utf8, int length, char* out, int capacity) {
  const std::string_view name(utf8, static_cast<std::size_t>(length));
  auto answer = [&](int code, std::string_view text) {
    const std::size_t size = std::min(text.size(), static_cast<std::size_t>(capacity - 1));
    std::memcpy(out, text.data(), size);
    out[size] = '\0';
    return code;
  };
  if (name.find('\0') != std::string_view::npos) return answer(nulInName, "");
  std::string typed, missing;
  if (!cp437FromUtf8Whole(name, typed, missing)) return answer(characterWithoutPlace, missing);
  std::string onDisk;
  const int code = addedFileName(typed, onDisk);
  return answer(code, onDisk);
}

}  // extern "C"
