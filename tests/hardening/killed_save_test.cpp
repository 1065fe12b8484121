// The editor killed (SIGKILL) before each host operation of a save in turn, over an
// earlier file of the same name: the file is whole after every kill, the earlier one
// or the new, and the next start leaves nothing of the killed save beside it. A save
// into a directory that refuses new files, over a writable file, is refused with 70
// and leaves the file as it was: nothing is ever written in place.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/errors/errors.h"
#include "support/case_names.h"
#include "support/unprivileged.h"

namespace {

using caseNames::PrintTo;

const std::string earlierContent = "an earlier file of the same name, longer than an SPR file of 2 x 2 cells\r\n";

struct SavedFile {
  const char* name;
  KeyCode key;
  const char* typed;
  const char* fileName;
};

const SavedFile savedFiles[] = {
    {"MergeFile", keys::f5, "sprite.bas", "SPRITE.BAS"},
    {"SprFile", keys::f6, "sprite", "SPRITE.SPR"},
};

class KilledSave : public HardeningRun, public ::testing::WithParamInterface<SavedFile> {
 protected:
  Script save() const { return Script().save(GetParam().key, GetParam().typed, 1, 2, 3, 4); }
};

TEST_P(KilledSave, AtEveryStepTheFileIsWholeEarlierOrNew) {
  const std::string fileName = GetParam().fileName;
  startOver();
  writeFile(fileName, earlierContent);
  EXPECT_EQ(run(save()), std::nullopt);
  const std::string complete = readFile(fileName).value_or("");
  ASSERT_NE(complete, earlierContent);

  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed before host operation " + std::to_string(step) + " of the save");
    startOver();
    writeFile(fileName, earlierContent);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int seen = 0;
      setFileFaultHook([&](FileOperation, std::string_view) {
        if (currentLine() == editingStage && ++seen == step) ::kill(::getpid(), SIGKILL);
        return 0;
      });
      run(save());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::optional<std::string> now = readFile(fileName);
    EXPECT_TRUE(now == earlierContent || now == complete) << "torn: " << now.value_or("(no file)");
    // The next start sweeps away what the killed save left.
    startOver();
    EXPECT_EQ(run(Script()), std::nullopt);
    EXPECT_EQ(fileNames(), std::vector<std::string>{fileName});
    if (WIFEXITED(status)) {
      EXPECT_EQ(now, complete);
      // At least the open, one write and the close were each a place to be killed.
      EXPECT_GE(step, 4);
      break;
    }
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_LT(step, 50);
  }
}

TEST_P(KilledSave, ADirectoryThatRefusesNewFilesRefusesTheSaveWith70) {
  const std::string fileName = GetParam().fileName;
  startOver();
  writeFile(fileName, earlierContent);
  handToUnprivilegedUser(directory_);
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_TRUE(asUnprivilegedUser([&] {
    std::string failures;
    if (run(save().idle()) != std::nullopt) failures += "the program ended; ";
    if (!showsErrorPanel(70, "Permission denied")) failures += "no error panel with 70; ";
    return failures;
  }));
  std::filesystem::permissions(directory_, std::filesystem::perms::owner_all);
  EXPECT_EQ(readFile(fileName), earlierContent);
  EXPECT_EQ(fileNames(), std::vector<std::string>{fileName});
}

INSTANTIATE_TEST_SUITE_P(Formats, KilledSave, ::testing::ValuesIn(savedFiles),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
