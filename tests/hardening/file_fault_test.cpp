// Faults through the file layer's seam while saving and loading: a full disk at every
// write of a merge file and of an SPR file and at their close, a refused open, an
// input/output error at every read of a load. Each brings up the error panel with
// its code; after Return nothing is lost (the earlier file of that name byte for
// byte, no temporary, the grid as it was) and after Space the step is done again
// and the result is that of an undisturbed run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hardening_run.h"
#include "platform/files/files.h"
#include "sprite/editor_state.h"
#include "support/case_names.h"

namespace {

using caseNames::PrintTo;

const std::string earlierContent = "an earlier file of the same name\r\n";

// A 2 x 2 selection away from the corner: cells (1, 2), (2, 2), (1, 3), (2, 3).
constexpr int selLeft = 1, selTop = 2, selRight = 3, selBottom = 4;

struct SaveFormat {
  const char* name;
  KeyCode key;
  const char* typed;
  const char* fileName;
};

const SaveFormat saveFormats[] = {
    {"MergeFile", keys::f5, "sprite.bas", "SPRITE.BAS"},
    {"SprFile", keys::f6, "sprite", "SPRITE.SPR"},
};

class SaveFault : public HardeningRun, public ::testing::WithParamInterface<SaveFormat> {
 protected:
  Script save() const { return Script().save(GetParam().key, GetParam().typed, selLeft, selTop, selRight, selBottom); }

  // The file an undisturbed save writes over the earlier one, and how many writes
  // it takes.
  std::string undisturbedSave(int& writes) {
    startOver();
    writeFile(GetParam().fileName, earlierContent);
    Counter counter{FileOperation::write};
    installCounter(counter);
    EXPECT_EQ(run(save()), std::nullopt);
    EXPECT_EQ(host_.beeps, 0);
    writes = counter.seen;
    return readFile(GetParam().fileName).value_or("");
  }

  // One fault, three runs: the panel; Return; Space once the fault has passed.
  void checkFault(FileOperation failing, int nth, int code, const char* message, const std::string& complete) {
    const std::string fileName = GetParam().fileName;

    startOver();
    writeFile(fileName, earlierContent);
    CountedFault shown{failing, nth, code};
    installFault(shown);
    EXPECT_EQ(run(save().idle()), std::nullopt);
    EXPECT_EQ(shown.failed, 1);
    EXPECT_TRUE(showsErrorPanel(code, message));
    EXPECT_EQ(readFile(fileName), earlierContent) << "while the panel is up";

    startOver();
    writeFile(fileName, earlierContent);
    CountedFault abandoned{failing, nth, code};
    installFault(abandoned);
    EXPECT_EQ(run(save().idle().key(keys::enter)), std::nullopt);
    EXPECT_EQ(readFile(fileName), earlierContent) << "after Return";
    EXPECT_EQ(fileNames(), std::vector<std::string>{fileName}) << "after Return";
    EXPECT_TRUE(gridIs(patternGrid())) << "after Return";
    EXPECT_TRUE(backInEditMode());

    startOver();
    writeFile(fileName, earlierContent);
    CountedFault retried{failing, nth, code};
    installFault(retried);
    EXPECT_EQ(run(save().idle().key(keys::space)), std::nullopt);
    EXPECT_EQ(host_.beeps, 3) << "the retry after Space failed again";
    EXPECT_EQ(readFile(fileName), complete) << "after Space";
    EXPECT_EQ(fileNames(), std::vector<std::string>{fileName}) << "after Space";
    EXPECT_TRUE(gridIs(patternGrid(), Shown::valuesOnly)) << "after Space";
    EXPECT_FALSE(fileIsOpen(1));
  }
};

TEST_P(SaveFault, FullDiskAtEveryWriteAndAtTheClose) {
  int writes = 0;
  const std::string complete = undisturbedSave(writes);
  if (std::string(GetParam().name) == "SprFile") {
    // Width, height, then the four cells column by column: one write each.
    const std::string expected{2, 2, static_cast<char>(startPattern(1, 2)), static_cast<char>(startPattern(1, 3)),
                               static_cast<char>(startPattern(2, 2)), static_cast<char>(startPattern(2, 3))};
    ASSERT_EQ(complete, expected);
    ASSERT_EQ(writes, 6);
  } else {
    // At least one write for each of the file's 15 + wordCount lines (wordCount 2).
    ASSERT_GE(writes, 17);
    ASSERT_TRUE(complete.starts_with("\r\n'*****")) << complete;
  }
  for (int nth = 1; nth <= writes; ++nth) {
    SCOPED_TRACE("full disk at write " + std::to_string(nth) + " of " + std::to_string(writes));
    checkFault(FileOperation::write, nth, 61, "Disk full", complete);
  }
  SCOPED_TRACE("full disk at the close");
  checkFault(FileOperation::close, 1, 61, "Disk full", complete);
}

TEST_P(SaveFault, RefusedOpen) {
  int writes = 0;
  const std::string complete = undisturbedSave(writes);
  checkFault(FileOperation::open, 1, 70, "Permission denied", complete);
}

INSTANTIATE_TEST_SUITE_P(Formats, SaveFault, ::testing::ValuesIn(saveFormats),
                         [](const auto& param) { return std::string(param.param.name); });

// --- Loading -------------------------------------------------------------------------

// A 3 x 2 sprite with cells 101..106, column by column; placed at once at the corner.
const std::string sprite = {3, 2, 101, 102, 103, 104, 105, 106};
constexpr int spriteWidth = 3, spriteHeight = 2;
constexpr int headerReads = 2;

// The grid after the first `cellsRead` cells of the sprite were loaded.
std::vector<int> partlyLoaded(int cellsRead) {
  std::vector<int> cells = patternGrid();
  for (int i = 0; i < cellsRead; ++i) {
    const int x = i / spriteHeight, y = i % spriteHeight;
    cells[static_cast<std::size_t>(y * gridSize + x)] = static_cast<unsigned char>(sprite[2 + static_cast<std::size_t>(i)]);
  }
  return cells;
}

using LoadFault = HardeningRun;

TEST_F(LoadFault, InputOutputErrorAtEveryRead) {
  writeFile("SPRITE.SPR", sprite);
  Counter counter{FileOperation::read};
  installCounter(counter);
  EXPECT_EQ(run(loadScript("sprite").key(keys::enter)), std::nullopt);
  // The header and each cell once; nothing past 2 + w * h.
  ASSERT_EQ(counter.seen, headerReads + spriteWidth * spriteHeight);
  ASSERT_TRUE(gridIs(partlyLoaded(spriteWidth * spriteHeight)));

  for (int nth = 1; nth <= counter.seen; ++nth) {
    SCOPED_TRACE("input/output error at read " + std::to_string(nth));
    // A fault in the header comes before the placement, which then follows the answer.
    const bool inHeader = nth <= headerReads;
    const int cellsBefore = inHeader ? 0 : nth - 1 - headerReads;
    const auto load = [&] { return inHeader ? loadScript("sprite") : loadScript("sprite").key(keys::enter); };

    startOver();
    CountedFault shown{FileOperation::read, nth, 57};
    installFault(shown);
    EXPECT_EQ(run(load().idle()), std::nullopt);
    EXPECT_TRUE(showsErrorPanel(57, "Device I/O error"));

    startOver();
    CountedFault abandoned{FileOperation::read, nth, 57};
    installFault(abandoned);
    EXPECT_EQ(run(load().idle().key(keys::enter)), std::nullopt);
    // The cells read before the fault stay loaded; no other cell changed.
    EXPECT_TRUE(gridIs(partlyLoaded(cellsBefore)));
    EXPECT_TRUE(backInEditMode());
    EXPECT_EQ(readFile("SPRITE.SPR"), sprite);

    startOver();
    CountedFault retried{FileOperation::read, nth, 57};
    installFault(retried);
    Script retry = load().idle().key(keys::space);
    if (inHeader) retry.key(keys::enter);
    EXPECT_EQ(run(retry), std::nullopt);
    EXPECT_EQ(host_.beeps, 3);
    EXPECT_TRUE(gridIs(partlyLoaded(spriteWidth * spriteHeight), Shown::valuesOnly));
    EXPECT_FALSE(fileIsOpen(1));
  }
}

// The load opens the file twice: the existence test, then for its records.
TEST_F(LoadFault, RefusedOpenAtEitherOpen) {
  writeFile("SPRITE.SPR", sprite);
  for (int nth = 1; nth <= 2; ++nth) {
    SCOPED_TRACE("open " + std::to_string(nth) + " refused");
    startOver();
    CountedFault shown{FileOperation::open, nth, 70};
    installFault(shown);
    EXPECT_EQ(run(loadScript("sprite").idle()), std::nullopt);
    EXPECT_TRUE(showsErrorPanel(70, "Permission denied"));

    startOver();
    CountedFault abandoned{FileOperation::open, nth, 70};
    installFault(abandoned);
    EXPECT_EQ(run(loadScript("sprite").idle().key(keys::enter)), std::nullopt);
    EXPECT_TRUE(gridIs(patternGrid()));
    EXPECT_TRUE(backInEditMode());
    EXPECT_EQ(fileNames(), std::vector<std::string>{"SPRITE.SPR"});
    EXPECT_EQ(readFile("SPRITE.SPR"), sprite);

    startOver();
    CountedFault retried{FileOperation::open, nth, 70};
    installFault(retried);
    EXPECT_EQ(run(loadScript("sprite").idle().key(keys::space).key(keys::enter)), std::nullopt);
    EXPECT_EQ(host_.beeps, 3);
    EXPECT_TRUE(gridIs(partlyLoaded(spriteWidth * spriteHeight), Shown::valuesOnly));
    EXPECT_FALSE(fileIsOpen(1));
  }
}

}  // namespace
