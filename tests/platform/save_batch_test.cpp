// Saves held back and put in place together (the converter's batches), and the
// sweep of dead saves' temporaries once per folder.
#include <sys/wait.h>

#include "file_service_fixture.h"

namespace {

struct BatchFile {
  const char* name;
  const char* earlier;  // nullptr: no file of that name before the batch
  const char* written;
};

const BatchFile batch[] = {
    {"ONE.SPR", "the earlier one\r\n", "new one"},
    {"TWO.SPR", nullptr, "new two"},
    {"THREE.SPR", "the earlier three\r\n", "new three"},
    {"FOUR.SPR", nullptr, "new four"},
};

class SaveBatch : public FileServiceTest {
 protected:
  void putEarlierFiles() {
    for (const BatchFile& file : batch) {
      fs::remove(dir / file.name);
      if (file.earlier != nullptr) put(file.name, file.earlier);
    }
  }
  static void saveEach() {
    for (const BatchFile& file : batch) {
      openFile(file.name, 1, FileMode::output);
      writeText(1, file.written, true);
      closeFile(1);
    }
  }
  std::set<std::string> targetNames() {
    std::set<std::string> names;
    for (const BatchFile& file : batch) names.insert(file.name);
    return names;
  }
  // Every file of the batch whole: its new bytes, or as it was before the batch.
  ::testing::AssertionResult eachWholeNewOrEarlier() {
    for (const BatchFile& file : batch) {
      const std::optional<std::string> now = folder.read(file.name);
      const bool isNew = now == std::string(file.written) + "\r\n";
      const bool isEarlier = file.earlier != nullptr ? now == std::string(file.earlier) : !now.has_value();
      if (!isNew && !isEarlier) {
        return ::testing::AssertionFailure() << file.name << " holds \"" << now.value_or("(nothing)") << "\"";
      }
    }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult eachAsBefore() {
    for (const BatchFile& file : batch) {
      const std::optional<std::string> now = folder.read(file.name);
      if (file.earlier != nullptr ? now != std::string(file.earlier) : now.has_value()) {
        return ::testing::AssertionFailure() << file.name << " changed";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SaveBatch, HeldSavesReplaceNothingUntilTheyArePutInPlaceTogether) {
  putEarlierFiles();
  holdFinishedSaves();
  saveEach();
  EXPECT_TRUE(raisedCodes.empty());
  EXPECT_TRUE(eachAsBefore());
  std::string failed;
  EXPECT_EQ(putHeldSavesInPlace(failed), 0);
  for (const BatchFile& file : batch) EXPECT_EQ(contents(file.name), std::string(file.written) + "\r\n");
  EXPECT_EQ(entries(), targetNames());
  // The holding ended: the next save is put in place at its close.
  openFile("FIVE.SPR", 1, FileMode::output);
  closeFile(1);
  EXPECT_TRUE(fs::exists(dir / "FIVE.SPR"));
}

TEST_F(SaveBatch, DroppedHeldSavesLeaveEveryFileAsItWas) {
  putEarlierFiles();
  holdFinishedSaves();
  saveEach();
  dropHeldSaves();
  EXPECT_TRUE(eachAsBefore());
  EXPECT_EQ(entries(), (std::set<std::string>{"ONE.SPR", "THREE.SPR"}));
}

TEST_F(SaveBatch, ARefusedRenameKeepsTheFilesRenamedBeforeItAndDropsTheRest) {
  putEarlierFiles();
  holdFinishedSaves();
  saveEach();
  CountedFault fault{FileOperation::rename, 2, 70};
  setFileFaultHook(faultAt(fault));
  std::string failed;
  EXPECT_EQ(putHeldSavesInPlace(failed), 70);
  EXPECT_EQ(failed, (dir / "TWO.SPR").string());
  EXPECT_EQ(contents("ONE.SPR"), "new one\r\n");
  EXPECT_FALSE(fs::exists(dir / "TWO.SPR"));
  EXPECT_EQ(contents("THREE.SPR"), "the earlier three\r\n");
  EXPECT_EQ(entries(), (std::set<std::string>{"ONE.SPR", "THREE.SPR"}));
}

TEST_F(SaveBatch, AFailedSyncReplacesNothing) {
  putEarlierFiles();
  holdFinishedSaves();
  saveEach();
  CountedFault fault{FileOperation::sync, 1, 57};
  setFileFaultHook(faultAt(fault));
  std::string failed;
  EXPECT_EQ(putHeldSavesInPlace(failed), 57);
  EXPECT_TRUE(eachAsBefore());
  EXPECT_EQ(entries(), (std::set<std::string>{"ONE.SPR", "THREE.SPR"}));
}

// A folder that may be written but not read (nothing to sync it through) still takes
// a batch, synced through a file written there.
TEST_F(SaveBatch, AFolderThatCannotBeReadTakesABatch) {
  fs::create_directory(dir / "DROP");
  handToUnprivilegedUser(dir);
  fs::permissions(dir / "DROP", fs::perms::owner_write | fs::perms::owner_exec);
  EXPECT_TRUE(asUnprivilegedUser([] {
    holdFinishedSaves();
    for (const char* name : {"drop/one.spr", "drop/two.spr"}) {
      openFile(name, 1, FileMode::output);
      writeText(1, name, false);
      closeFile(1);
    }
    std::string failed;
    const int code = putHeldSavesInPlace(failed);
    return code == 0 && raisedCodes.empty() ? std::string() : "the batch failed with " + std::to_string(code);
  }));
  fs::permissions(dir / "DROP", fs::perms::owner_all);
  EXPECT_EQ(contents("DROP/ONE.SPR"), "drop/one.spr");
  EXPECT_EQ(contents("DROP/TWO.SPR"), "drop/two.spr");
  EXPECT_EQ(entries(dir / "DROP"), (std::set<std::string>{"ONE.SPR", "TWO.SPR"}));
}

// The process killed before each step of a batch in turn (every open, write, close,
// the sync and every rename), and once after the last: each file is whole, new or
// as it was, and the next start removes what the killed save left.
TEST_F(SaveBatch, AProcessKilledBetweenAnyTwoStepsLeavesEachFileWholeNewOrEarlier) {
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed before step " + std::to_string(step));
    putEarlierFiles();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int seen = 0;
      setFileFaultHook([&](FileOperation, std::string_view) {
        if (++seen == step) ::kill(::getpid(), SIGKILL);
        return 0;
      });
      holdFinishedSaves();
      saveEach();
      std::string failed;
      ::_exit(putHeldSavesInPlace(failed) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(eachWholeNewOrEarlier());
    removeStaleTemporaries();
    std::set<std::string> left = entries();
    std::set<std::string> expected;
    for (const BatchFile& file : batch) {
      if (left.contains(file.name)) expected.insert(file.name);
    }
    EXPECT_EQ(left, expected) << "the next start left a temporary";
    if (WIFEXITED(status)) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      for (const BatchFile& file : batch) EXPECT_EQ(contents(file.name), std::string(file.written) + "\r\n");
      // 4 opens, 4 writes, 4 closes, one sync, 4 renames.
      EXPECT_EQ(step, 18);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_LT(step, 100);
  }
}

// A temporary of a process that has ended, as a killed save leaves it.
std::string deadSavesTemporary() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return ".varnoke=" + std::to_string(child) + "=0";
}

TEST_F(FileServiceTest, ASaveSweepsItsFolderOnceAndAgainAfterASaveFailed) {
  resetFileServices();  // no folder swept yet in this run
  setFileRoot(dir.string());
  fs::create_directory(dir / "SUB");
  const std::string stale = deadSavesTemporary();
  folder.write("SUB/" + stale, "left by a killed save");
  save("sub/a.spr", {"a"});
  EXPECT_FALSE(fs::exists(dir / "SUB" / stale)) << "the first save in a folder sweeps it";

  folder.write("SUB/" + stale, "left by a killed save");
  save("sub/b.spr", {"b"});
  EXPECT_TRUE(fs::exists(dir / "SUB" / stale)) << "a second save swept the folder again";

  errorReplies.reply = Reply::backToEditMode;
  CountedFault fault{FileOperation::write, 1, 61};
  setFileFaultHook(faultAt(fault));
  EXPECT_THROW(save("sub/c.spr", {"c"}), BackToEditMode);
  abandonOpenFiles();
  setFileFaultHook({});
  save("sub/d.spr", {"d"});
  EXPECT_FALSE(fs::exists(dir / "SUB" / stale)) << "the save after a failed one sweeps again";
}

}  // namespace
