// Tests of the file services: the safe save, which leaves the earlier file until the new
// one is complete.
#include <gtest/gtest.h>

#include "file_service_fixture.h"

namespace {

// --- The safe save ----------------------------------------------------------------

const std::vector<std::string> fiveLines = {"' line 1", "DATA 2 ", "", "DATA 131088 ", "' end"};
const std::string fiveLinesBytes = "' line 1\r\nDATA 2 \r\n\r\nDATA 131088 \r\n' end\r\n";

TEST_F(FileServiceTest, AnAbandonedSaveLeavesTheEarlierFileAndNoTemporary) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails");
    put("FROG.BAS", "the earlier file\r\n");
    resetErrorRecording();
    errorReplies.reply = Reply::backToEditMode;
    CountedFault fault{FileOperation::write, k, 61};
    setFileFaultHook(faultAt(fault));
    EXPECT_THROW(save("frog.bas", fiveLines), BackToEditMode);
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    abandonOpenFiles();
    EXPECT_FALSE(fileIsOpen(1));
    EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
    EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
  }
}

TEST_F(FileServiceTest, ASaveAbandonedAtItsCloseLeavesTheEarlierFile) {
  put("FROG.BAS", "the earlier file\r\n");
  errorReplies.reply = Reply::backToEditMode;
  CountedFault fault{FileOperation::close, 1, 61};
  setFileFaultHook(faultAt(fault));
  EXPECT_THROW(save("frog.bas", fiveLines), BackToEditMode);
  abandonOpenFiles();
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
}

TEST_F(FileServiceTest, ARetriedWriteGivesTheBytesOfAnUndisturbedSave) {
  for (int k = 1; k <= 5; ++k) {
    SCOPED_TRACE("write " + std::to_string(k) + " fails twice");
    put("FROG.BAS", "the earlier file\r\n");
    resetErrorRecording();
    errorReplies.reply = Reply::retry;
    CountedFault fault{FileOperation::write, k, 61, 2};
    setFileFaultHook(faultAt(fault));
    save("frog.bas", fiveLines);
    EXPECT_EQ(raisedCodes, (std::vector<int>{61, 61}));
    EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
    EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
  }
}

TEST_F(FileServiceTest, ARetriedCloseFinishesTheSave) {
  put("FROG.BAS", "the earlier file\r\n");
  errorReplies.reply = Reply::retry;
  CountedFault fault{FileOperation::close, 1, 57};
  setFileFaultHook(faultAt(fault));
  save("frog.bas", fiveLines);
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
}

TEST_F(FileServiceTest, SavingTwiceGivesIdenticalFiles) {
  save("frog.bas", fiveLines);
  save("frog.bas", fiveLines);
  EXPECT_EQ(contents("FROG.BAS"), fiveLinesBytes);
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
}

TEST_F(FileServiceTest, TheTemporaryIsInvisibleWhileTheSaveIsOpen) {
  put("OTHER", "x");
  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "kept", true);
  EXPECT_EQ(entries().size(), 2u);  // OTHER and the temporary
  deleteFile("*.*");
  EXPECT_EQ(entries().size(), 1u);  // only the temporary is left
  raisedCodes.clear();
  deleteFile("*.*");
  EXPECT_EQ(raisedCodes, std::vector<int>{53});
  closeFile(1);
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS"}));
  EXPECT_EQ(contents("FROG.BAS"), "kept\r\n");
}

TEST_F(FileServiceTest, ClosingAllFilesDropsAnUnfinishedSaveAndKeepsAppends) {
  put("FROG.BAS", "the earlier file\r\n");
  openFile("frog.bas", 1, FileMode::output);
  writeText(1, "half a save", true);
  openFile("log", 2, FileMode::append);
  writeText(2, "appended", true);
  closeAllFiles();
  EXPECT_FALSE(fileIsOpen(1));
  EXPECT_FALSE(fileIsOpen(2));
  EXPECT_EQ(entries(), (std::set<std::string>{"FROG.BAS", "LOG"}));
  EXPECT_EQ(contents("FROG.BAS"), "the earlier file\r\n");
  EXPECT_EQ(contents("LOG"), "appended\r\n");
}

// Writes longer than the host's file size limit fail part-way, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    lift();
    std::signal(SIGXFSZ, previousHandler_);
  }
  void lift() { ::setrlimit(RLIMIT_FSIZE, &previous_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previousHandler_)(int) = nullptr;
};

// A write larger than the file services gather goes to the host at once; one that
// fits is handed over with the others at the close.
const std::string largerThanGathered(100'000, 'a');

// No file open, no PART file, no error raised yet.
void startPartAfresh() {
  abandonOpenFiles();
  std::filesystem::remove(std::filesystem::path(fileRoot()) / "PART");
  resetErrorRecording();
}

TEST_F(FileServiceTest, AWriteThatFailsPartWayLeavesTheFileAsBeforeIt) {
  for (FileMode mode : {FileMode::output, FileMode::append}) {
    SCOPED_TRACE(mode == FileMode::output ? "output" : "append");
    startPartAfresh();
    openFile("part", 1, mode);
    {
      FileSizeLimit limit(12);
      writeText(1, "12345678", false);             // fits
      writeText(1, largerThanGathered, true);      // only 4 of its bytes would fit
    }
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    writeText(1, "!", false);
    closeFile(1);
    EXPECT_EQ(contents("PART"), "12345678!");
  }
}

// The close hands the gathered writes over: when the host takes only part of them,
// the writes that landed whole stay in the file, the close fails with the host's
// code, and the file stays open with the rest for a retry.
TEST_F(FileServiceTest, ACloseThatFailsPartWayKeepsTheWritesThatLandedWhole) {
  for (FileMode mode : {FileMode::output, FileMode::append}) {
    SCOPED_TRACE(mode == FileMode::output ? "output" : "append");
    startPartAfresh();
    openFile("part", 1, mode);
    writeText(1, "12345678", false);
    writeText(1, "abcdefgh", true);  // only 4 of its bytes fit under the limit
    {
      FileSizeLimit limit(12);
      closeFile(1);
    }
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    EXPECT_TRUE(fileIsOpen(1));
    if (mode == FileMode::append) {
      EXPECT_EQ(contents("PART"), "12345678");
    } else {
      EXPECT_FALSE(fs::exists(dir / "PART"));
    }
    closeFile(1);
    EXPECT_FALSE(fileIsOpen(1));
    EXPECT_EQ(contents("PART"), "12345678abcdefgh\r\n");
  }
}

FileSizeLimit* activeLimit = nullptr;

TEST_F(FileServiceTest, AWriteRetriedAfterAPartialFailureWritesItOnce) {
  for (const bool atTheClose : {false, true}) {
    SCOPED_TRACE(atTheClose ? "a write that is gathered, failing at the close" : "a write that goes at once");
    startPartAfresh();
    const std::string& second = atTheClose ? std::string("abcdefgh") : largerThanGathered;
    openFile("part", 1, FileMode::output);
    errorReplies.reply = Reply::retry;
    errorReplies.beforeRetry = [] { activeLimit->lift(); };  // the user frees some space
    {
      FileSizeLimit limit(12);
      activeLimit = &limit;
      writeText(1, "12345678", false);
      writeText(1, second, true);
      if (atTheClose) closeFile(1);
      activeLimit = nullptr;
    }
    closeFile(1);
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    EXPECT_EQ(contents("PART"), "12345678" + second + "\r\n");
  }
}

// When the cut after a failed write fails too, the write's own error is reported,
// and the close still leaves only what was written.
TEST_F(FileServiceTest, AFailedCutAfterAFailedWriteReportsTheWritesError) {
  for (FileMode mode : {FileMode::output, FileMode::append}) {
    SCOPED_TRACE(mode == FileMode::output ? "output" : "append");
    startPartAfresh();
    setFileFaultHook([](FileOperation operation, std::string_view) {
      return operation == FileOperation::truncate ? 57 : 0;
    });
    openFile("part", 1, mode);
    {
      FileSizeLimit limit(12);
      writeText(1, "12345678", false);
      writeText(1, largerThanGathered, true);  // 4 bytes land, and stay until the close
    }
    EXPECT_EQ(raisedCodes, std::vector<int>{61});
    writeText(1, "!", false);
    closeFile(1);
    setFileFaultHook({});
    EXPECT_EQ(contents("PART"), "12345678!");
  }
}

}  // namespace
