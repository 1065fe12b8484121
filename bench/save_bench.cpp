// Times the editor's save of the whole grid as an SPR file (F6 of the save dialog,
// the name "varnoke" typed and Return, so VARNOKE.SPR replaced) on the headless host
// against the floor of writing the same 1,026 bytes as a program that keeps a file
// whole must: a new file beside it, one write, its sync, the rename over the file
// and the folder's sync; then the same in a folder holding 8,000 other files.
// Interleaved, medians of many runs, in a scratch folder of the working directory
// (the disk the user's files are on), printed as ratios.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "headless_start.h"
#include "files/save_dialog.h"
#include "files/spr_file.h"
#include "hosts/headless/headless_host.h"
#include "platform/files/files.h"
#include "sprite/editor_state.h"

namespace {

// The floor: the bytes into a new file, synced, renamed over FLOOR.SPR, the folder
// synced.
void floorSave(const std::string& bytes) {
  const int fd = ::open(".floor-temporary", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0) {
    std::perror("floor");
    std::exit(1);
  }
  ::close(fd);
  ::rename(".floor-temporary", "FLOOR.SPR");
  const int folder = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ::fsync(folder);
  ::close(folder);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 101;
  const std::filesystem::path scratch = std::filesystem::current_path() / ("save-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directory(scratch);
  std::filesystem::current_path(scratch);

  HeadlessHost headless;
  showEditScreenOnHeadlessHost(headless);
  removeStaleTemporaries();  // as the editor's start does
  for (int y = 0; y < gridSize; ++y) {
    for (int x = 0; x < gridSize; ++x) editor.spriteGrid.at(x, y) = static_cast<std::int16_t>((x * 7 + y) % 256);
  }

  std::string bytes(2 + gridSize * gridSize, '\0');
  const auto timeSaves = [&](std::vector<double>& saves, std::vector<double>& floors) {
    for (int i = 0; i < runs; ++i) {
      std::vector<ScriptStep> steps = script::typed("varnoke");
      steps.push_back(script::key(keys::enter));
      headless.setScript(steps);
      saves.push_back(1e-3 * timeNs([] { saveSprFile(Selection{}); }));
      floors.push_back(1e-3 * timeNs([&] { floorSave(bytes); }));
    }
  };
  std::vector<double> saves, floors, crowdedSaves, crowdedFloors;
  timeSaves(saves, floors);
  // The same among 8,000 other files: the name is found without reading the folder.
  for (int i = 0; i < 8000; ++i) {
    const int fd = ::open(("OTHER" + std::to_string(i) + ".TXT").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    ::close(fd);
  }
  timeSaves(crowdedSaves, crowdedFloors);
  const double s = median(saves), f = median(floors);
  const double cs = median(crowdedSaves), cf = median(crowdedFloors);
  const bool whole = std::filesystem::file_size("VARNOKE.SPR") == bytes.size();
  std::filesystem::current_path(scratch.parent_path());
  std::filesystem::remove_all(scratch);
  if (!whole) {
    std::fprintf(stderr, "save bench: VARNOKE.SPR is not the 1,026 bytes of the grid\n");
    return 1;
  }
  std::printf("editor save: F6 to VARNOKE.SPR %.0f us, floor (write, fsync, rename, folder fsync) %.0f us "
              "(medians of %d)\n", s, f, runs);
  std::printf("F6 save / floor: %.2f (target <= 1.5)\n", s / f);
  std::printf("among 8,000 other files: F6 %.0f us, floor %.0f us; F6 save / floor %.2f\n", cs, cf, cs / cf);
  return 0;
}
