// The converter against hostile input: numbers that would overflow, names that are
// no regular file, a PNG whose data inflates far beyond its rows, and a stop signal
// in the middle of a write. Each is refused or survived, never a crash or a hang.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <span>

#include "convert/png_codec.h"
#include "convert_fixture.h"
#include "platform/files/files.h"

namespace {

class HostileInputTest : public ConvertTest {};

const std::string twoByTwo = std::string("\x02\x02\x01\x03\x02\x04", 6);

TEST_F(HostileInputTest, SelectionsThatWouldOverflowAreRefusedAsOutsideTheSprite) {
  // Each sum of left and width (or top and height) lies past INT_MAX.
  const std::vector<CellRectangle> selections = {
      {1, 0, INT_MAX, 1},       {0, 1, 1, INT_MAX},       {INT_MAX, INT_MAX, 1, 1},
      {1, 1, INT_MAX, INT_MAX}, {INT_MAX, 0, INT_MAX, 1}, {-1, 0, 1, 1},
      {0, INT_MIN, 1, 1},       {0, 0, 0, 1},             {0, 0, 2, -2},
  };
  write("in.spr", twoByTwo);
  for (const CellRectangle& r : selections) {
    const std::string text = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.width) +
                             "," + std::to_string(r.height);
    SCOPED_TRACE(text);
    SpriteOptions options;
    options.selection = r;
    EXPECT_EQ(failureOf([&] { convertToSpr(path("in.spr"), path("out.spr"), options); }),
              path("in.spr") + ": the selection " + text + " does not lie within the sprite's 2 x 2 cells");
    EXPECT_EQ(failureOf([&] { convertToMerge(path("in.spr"), path("out.bas"), options); }).empty(), false);
  }
  EXPECT_EQ(names(), std::vector<std::string>{"in.spr"});
}

// What stands at a name instead of a regular file, and what a refusal says of it.
struct NotAFile {
  const char* name;
  std::function<std::string(const std::filesystem::path& directory)> make;  // gives the path
  std::string says;
};

std::vector<NotAFile> notFiles() {
  return {
      {"a FIFO with no writer",
       [](const std::filesystem::path& d) {
         const std::string fifo = (d / "fifo").string();
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       },
       "a pipe (FIFO), which is not read: give a file, or - for standard input"},
      {"a device", [](const std::filesystem::path&) { return std::string("/dev/zero"); },
       "a device, which is not read: give a file, or - for standard input"},
      {"a directory", [](const std::filesystem::path& d) { return d.string(); },
       "a directory, not a file: give the files in it"},
      {"a link to nothing",
       [](const std::filesystem::path& d) {
         std::filesystem::create_symlink(d / "nowhere", d / "dangling");
         return (d / "dangling").string();
       },
       "a link to nothing: its target does not exist"},
  };
}

TEST_F(HostileInputTest, NonRegularInputsAndPalettesAreRefusedAtOnceSayingWhatTheyAre) {
  for (const NotAFile& c : notFiles()) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(directory_ / "fifo");
    std::filesystem::remove(directory_ / "dangling");
    const std::string at = c.make(directory_);
    write("in.spr", twoByTwo);
    EXPECT_EQ(failureOf([&] { convertToSpr(at, path("out.spr"), {}); }), at + ": " + c.says);
    EXPECT_EQ(failureOf([&] { describeSprite(at, std::nullopt); }), at + ": " + c.says);
    SpriteOptions options;
    options.palette = at;
    EXPECT_EQ(failureOf([&] { convertToSpr(path("in.spr"), path("out.spr"), options); }), at + ": " + c.says);
    PngOptions png;
    png.palette = at;
    EXPECT_EQ(failureOf([&] { convertToPng(path("in.spr"), path("out.png"), png); }), at + ": " + c.says);
    EXPECT_EQ(failureOf([&] { convertPalette(at, path("out.hex"), PaletteFormat::dac, std::nullopt); }),
              at + ": " + c.says);
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out.spr"));
    EXPECT_FALSE(std::filesystem::exists(directory_ / "out.png"));
  }
}

void bigEndian32(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
}

void addChunk(std::string& png, const char* type, const std::string& data) {
  bigEndian32(png, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  png += typed;
  bigEndian32(png, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                    static_cast<uInt>(typed.size()))));
}

// A valid 16 x 16 grey PNG whose one IDAT chunk inflates to `megabytes` MiB of
// zeros: the first 272 bytes are its rows (a filter byte and 16 pixels each), the
// rest lies beyond them. The deflate stream repeats one fully flushed block of a
// MiB of zeros, which needs no earlier data, and ends with the right Adler-32.
std::string inflationBomb(long megabytes) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::vector<unsigned char> out(1 << 21);
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  const auto deflated = [&](const unsigned char* in, std::size_t size, int flush) {
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    return std::string(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
  };
  std::string idat = deflated(zeros.data(), zeros.size(), Z_FULL_FLUSH);  // the zlib header and a block
  const std::string block = deflated(zeros.data(), zeros.size(), Z_FULL_FLUSH);
  std::string end = deflated(nullptr, 0, Z_FINISH);
  deflateEnd(&z);
  for (long i = 1; i < megabytes; ++i) idat += block;
  const uLong one = adler32(1, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong whole = one;
  for (long i = 1; i < megabytes; ++i) whole = adler32_combine(whole, one, static_cast<z_off_t>(zeros.size()));
  end.resize(end.size() - 4);
  bigEndian32(end, static_cast<std::uint32_t>(whole));
  idat += end;

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  bigEndian32(header, 16);
  bigEndian32(header, 16);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, not interlaced
  addChunk(png, "IHDR", header);
  addChunk(png, "IDAT", idat);
  addChunk(png, "IEND", "");
  return png;
}

TEST_F(HostileInputTest, APngIsInflatedOnlyAsFarAsItsRowsNeed) {
  // 6 MiB of file, 6 GiB of inflated data, of which the picture needs 272 bytes.
  const std::string bomb = inflationBomb(6 * 1024);
  ASSERT_GT(bomb.size(), 6u << 20);
  const PngPicture picture = readPng(std::span(reinterpret_cast<const std::uint8_t*>(bomb.data()), bomb.size()));
  EXPECT_EQ(picture.width, 16);
  EXPECT_EQ(picture.height, 16);
  EXPECT_EQ(picture.pixels, std::vector<Rgba>(256, Rgba{0, 0, 0, 255}));
  // The reading stopped in the first piece of the data, not at the end of the file.
  EXPECT_LT(picture.bytesDecoded, std::size_t{64} << 10);

  // Through the converter as a whole: the 16 x 16 black cells.
  write("bomb.png", bomb);
  convertToSpr(path("bomb.png"), path("out.spr"), {});
  EXPECT_EQ(read("out.spr"), std::string("\x10\x10", 2) + std::string(256, '\0'));
}

TEST_F(HostileInputTest, ImageDataThatEndsBeforeTheLastRowIsRefused) {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  bigEndian32(header, 4);
  bigEndian32(header, 4);
  header += std::string("\x08\x00\x00\x00\x00", 5);
  addChunk(png, "IHDR", header);
  // Two of the four rows.
  const std::string rows(2 * 5, '\0');
  std::vector<unsigned char> deflated(64);
  uLongf size = deflated.size();
  ASSERT_EQ(compress(deflated.data(), &size, reinterpret_cast<const Bytef*>(rows.data()), rows.size()), Z_OK);
  addChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(deflated.data()), size));
  addChunk(png, "IEND", "");
  write("short.png", png);
  const std::string text = failureOf([&] { convertToSpr(path("short.png"), path("out.spr"), {}); });
  EXPECT_EQ(text.rfind(path("short.png") + ": not a readable PNG file: ", 0), 0u) << text;
  EXPECT_FALSE(std::filesystem::exists(directory_ / "out.spr"));
}

// The temporary files that saves leave beside their targets.
std::vector<std::string> temporaries(const std::filesystem::path& directory) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with(".varnoke=")) found.push_back(entry.path().string());
  }
  return found;
}

class StopSignalTest : public ConvertTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, ASignalInTheMiddleOfAWriteLeavesTheEarlierFileAndNoTemporary) {
  const int signal = GetParam();
  write("in.spr", twoByTwo);
  write("OUT.BAS", "the earlier merge file");
  // The signal comes in the fifth write of the merge file, its temporary half
  // written beside the target.
  EXPECT_EXIT(
      {
        ::signal(signal, SIG_DFL);  // as a program started from a terminal has it
        dropWritesOnStopSignals();
        int writes = 0;
        setFileFaultHook([&](FileOperation operation, std::string_view) {
          if (operation == FileOperation::write && ++writes == 5) {
            if (temporaries(directory_).size() == 1) ::raise(signal);
          }
          return 0;
        });
        convertToMerge(path("in.spr"), path("OUT.BAS"), {});
        std::exit(0);
      },
      ::testing::ExitedWithCode(128 + signal), "");
  EXPECT_EQ(read("OUT.BAS"), "the earlier merge file");
  EXPECT_EQ(temporaries(directory_), std::vector<std::string>{});
  EXPECT_EQ(names(), (std::vector<std::string>{"OUT.BAS", "in.spr"}));
}

// One the program was started ignoring (as nohup starts it ignoring SIGHUP, and a
// shell its background jobs ignoring SIGINT) stays ignored: the write goes on.
TEST_P(StopSignalTest, ASignalIgnoredFromTheStartStaysIgnoredAndTheWriteIsFinished) {
  const int signal = GetParam();
  write("in.spr", twoByTwo);
  write("OUT.BAS", "the earlier merge file");
  convertToMerge(path("in.spr"), path("WHOLE.BAS"), {});
  EXPECT_EXIT(
      {
        ::signal(signal, SIG_IGN);
        dropWritesOnStopSignals();
        int writes = 0;
        setFileFaultHook([&](FileOperation operation, std::string_view) {
          if (operation == FileOperation::write && ++writes == 5) ::raise(signal);
          return 0;
        });
        convertToMerge(path("in.spr"), path("OUT.BAS"), {});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(read("OUT.BAS"), read("WHOLE.BAS"));
  EXPECT_EQ(names(), (std::vector<std::string>{"OUT.BAS", "WHOLE.BAS", "in.spr"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) { return std::string(sigabbrev_np(signal.param)); });

// A stop signal at any moment of a save, to a file and to standard output: each
// trial is a process that writes the merge file again and again until SIGTERM
// comes, after a delay that moves through the saves' steps from trial to trial.
// The signal that comes while a temporary file is being made (the creating call
// itself takes a while) must find it recorded, and so removed.
TEST_F(HostileInputTest, AStopSignalAtAnyMomentOfASaveLeavesTheEarlierOrTheWholeFileAndNothingElse) {
  constexpr int trials = 150;
  const std::string earlier = "the earlier merge file";
  write("in.spr", twoByTwo);
  convertToMerge(path("in.spr"), path("WHOLE.BAS"), {});
  const std::string whole = read("WHOLE.BAS");
  for (const std::string& out : {path("OUT.BAS"), std::string("-")}) {
    for (int trial = 0; trial < trials; ++trial) {
      SCOPED_TRACE(shownName(out, true) + ", trial " + std::to_string(trial));
      write("OUT.BAS", earlier);
      int ready[2];
      ASSERT_EQ(::pipe(ready), 0);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Standard output's scratch directory in the test's folder, its bytes nowhere.
        ::setenv("TMPDIR", directory_.c_str(), 1);
        ::dup2(::open("/dev/null", O_WRONLY), STDOUT_FILENO);
        ::signal(SIGTERM, SIG_DFL);
        dropWritesOnStopSignals();
        [[maybe_unused]] const ssize_t put = ::write(ready[1], "!", 1);
        for (;;) convertToMerge(path("in.spr"), out, {});
      }
      ::close(ready[1]);
      char byte = 0;
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
      ::close(ready[0]);
      ::usleep(static_cast<useconds_t>(trial * 7 % 1000));
      ::kill(child, SIGTERM);
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status;
      EXPECT_EQ(names(), (std::vector<std::string>{"OUT.BAS", "WHOLE.BAS", "in.spr"}));
      const std::string now = read("OUT.BAS");
      EXPECT_TRUE(now == earlier || now == whole) << now;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
