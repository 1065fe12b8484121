// Makes the program's pictures with its own code: the real program on the headless
// host loads the icon's SPR file with F3, as a user would, and the edit screen it
// then shows is written as the screenshot, and its 1:1 preview, cut out and scaled
// by whole pixels, as the icons.
//
// Usage: render_pictures ICON.SPR OUTPUT_DIRECTORY
//   writes screenshot.png (the edit screen, each pixel 2 x 2) and icon-32.png,
//   icon-64.png, icon-128.png and icon-256.png.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "headless_run/headless_run.h"
#include "platform/keyboard/keyboard.h"
#include "sprite/edit_screen.h"

namespace {

namespace fs = std::filesystem;

constexpr ScreenArea wholeScreen = {0, 0, 320, 200};
constexpr int screenshotScale = 2;
constexpr ScreenArea preview = {previewLeft, previewTop, 32, 32};  // the sprite at 1:1 on the edit screen
constexpr std::array<int, 4> iconSizes = {32, 64, 128, 256};

// A scratch directory for the run: the program's start-up creates and deletes its
// palette file where it runs, which must not be the source tree.
fs::path scratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "varnoke-pictures-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

bool fail(const std::string& what) {
  std::fprintf(stderr, "render_pictures: %s\n", what.c_str());
  return false;
}

bool render(const fs::path& sprite, const fs::path& output, const fs::path& scratch) {
  std::error_code error;
  fs::copy_file(sprite, scratch / "VARNOKE.SPR", error);
  if (error) return fail("cannot copy " + sprite.string() + ": " + error.message());
  fs::create_directories(output, error);
  if (error) return fail("cannot make " + output.string() + ": " + error.message());

  // Load: a 32 x 32 sprite replaces the grid at once; the name rule adds .SPR.
  const Script steps = Script().key(keys::f3).line("VARNOKE");
  HeadlessHost host;
  startOnHeadlessHost(host, scratch.string());
  if (runOnHeadlessHost(host, steps).has_value()) {
    return fail("the editor ended before it showed the loaded sprite");
  }
  if (!writeScreenPng((output / "screenshot.png").string(), wholeScreen, screenshotScale)) {
    return fail("cannot write the screenshot");
  }
  for (const int size : iconSizes) {
    const fs::path icon = output / ("icon-" + std::to_string(size) + ".png");
    if (!writeScreenPng(icon.string(), preview, size / preview.width)) return fail("cannot write " + icon.string());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: render_pictures ICON.SPR OUTPUT_DIRECTORY\n", stderr);
    return 2;
  }
  const fs::path scratch = scratchDirectory();
  if (scratch.empty()) {
    fail("cannot make a scratch directory");
    return 1;
  }
  const bool done = render(fs::absolute(argv[1]), fs::absolute(argv[2]), scratch);
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return done ? 0 : 1;
}
