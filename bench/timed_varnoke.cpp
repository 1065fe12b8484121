// The varnoke program with the SDL host's timings recorded, for window_bench.py: the
// editor as it ships, started in the current directory, writing when the host shuts
// down (at the end, or at a stop signal) one record per line, times in milliseconds
// on the monotonic clock:
//   keydown <time the host took the key-down>
//   pointerdown <time the host took a pointer press>
//   present <time the present was issued> <time it returned>
// Usage: timed_varnoke RECORDS_FILE
#include <cstdio>
#include <vector>

#include "hosts/sdl/sdl_start.h"
#include "platform/host/host.h"
#include "shell/startup.h"

namespace {

class TimingRecords final : public HostTimings {
 public:
  explicit TimingRecords(const char* path) : path_(path) { records_.reserve(1 << 14); }
  void keyTaken(double takenMs) override { records_.push_back({'k', takenMs, 0}); }
  void pointerPressTaken(double takenMs) override { records_.push_back({'m', takenMs, 0}); }
  void presented(double issuedMs, double doneMs) override { records_.push_back({'p', issuedMs, doneMs}); }
  void hostShutDown() override {
    std::FILE* file = std::fopen(path_, "w");
    if (file == nullptr) return;
    for (const Record& r : records_) {
      if (r.kind == 'k') {
        std::fprintf(file, "keydown %.3f\n", r.first);
      } else if (r.kind == 'm') {
        std::fprintf(file, "pointerdown %.3f\n", r.first);
      } else {
        std::fprintf(file, "present %.3f %.3f\n", r.first, r.second);
      }
    }
    std::fclose(file);
    records_.clear();
  }

 private:
  struct Record {
    char kind;
    double first, second;
  };
  const char* path_;
  std::vector<Record> records_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: timed_varnoke RECORDS_FILE\n", stderr);
    return 2;
  }
  static TimingRecords records(argv[1]);
  platform::setHost(startSdlHost(&records));
  const int status = runProgram();
  shutDownSdlHost();
  return status;
}
