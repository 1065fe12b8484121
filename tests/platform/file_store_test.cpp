// Tests of a host's file store beneath the file services: what the store is told, and
// when, and that a store's refusal leaves the files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/errors/errors.h"
#include "platform/files/file_store.h"
#include "platform/files/files.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The bytes of a host file the store is told of ("" when there is none).
std::string readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store that notes every call, with what the files held at that moment, and
// answers with the codes a test sets (each used once, then 0).
struct StoreCall {
  std::string what;     // "refresh", "keep" or "remove"
  std::string path;     // the directory, the file kept, or the file removed
  std::string content;  // keep: the path of the finished bytes
  std::string bytes;    // keep: those bytes; remove: the file's bytes
  std::string earlier;  // keep: what `path` itself held at the time
};
struct FakeStore {
  std::vector<StoreCall> calls;
  std::vector<int> keepCodes, removeCodes, refreshCodes;
  // Runs inside a refresh: what another program put into the store meanwhile.
  std::function<void(const std::string& directory)> onRefresh;
};
FakeStore fake;

int nextCode(std::vector<int>& codes) {
  if (codes.empty()) return 0;
  const int code = codes.front();
  codes.erase(codes.begin());
  return code;
}

int fakeRefresh(const std::string& directory) {
  fake.calls.push_back({"refresh", directory, "", "", ""});
  if (fake.onRefresh) fake.onRefresh(directory);
  return nextCode(fake.refreshCodes);
}
int fakeKeep(const std::string& content, const std::string& path) {
  fake.calls.push_back({"keep", path, content, readHostFile(content), readHostFile(path)});
  return nextCode(fake.keepCodes);
}
int fakeRemove(const std::string& path) {
  fake.calls.push_back({"remove", path, "", readHostFile(path), ""});
  return nextCode(fake.removeCodes);
}

class FileStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setFileRoot(dir_.string());
    resetErrorRecording();
    setErrorHandler(recordAndReply);
    fake = {};
    setFileStore({fakeRefresh, fakeKeep, fakeRemove});
  }
  void TearDown() override {
    abandonOpenFiles();
    setFileStore({});
    setErrorHandler(nullptr);
    setFileRoot(".");
  }

  void put(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
  std::set<std::string> entries() const {
    const std::vector<std::string> names = folder_.names();
    return {names.begin(), names.end()};
  }
  std::vector<StoreCall> callsOf(const std::string& what) const {
    std::vector<StoreCall> found;
    for (const StoreCall& call : fake.calls) {
      if (call.what == what) found.push_back(call);
    }
    return found;
  }
  // SPRITE.SPR saved with `bytes`, one write, under file number 1.
  static void save(const std::string& bytes) {
    openFile("sprite.spr", 1, FileMode::output);
    writeText(1, bytes, false);
    closeFile(1);
  }

  ScratchFolder folder_{"store"};
  const fs::path dir_ = folder_.path();
};

// The store gets the finished bytes while the earlier file still stands under its
// name: the save takes the name only once the store has kept them.
TEST_F(FileStoreTest, SaveIsKeptBeforeItReplacesTheFile) {
  put("SPRITE.SPR", "earlier");
  save("new bytes");
  EXPECT_TRUE(raisedCodes.empty());
  const std::vector<StoreCall> keeps = callsOf("keep");
  ASSERT_EQ(keeps.size(), 1u);
  EXPECT_EQ(keeps[0].path, (dir_ / "SPRITE.SPR").string());
  EXPECT_NE(keeps[0].content, keeps[0].path);
  EXPECT_EQ(keeps[0].bytes, "new bytes");
  EXPECT_EQ(keeps[0].earlier, "earlier");
  EXPECT_EQ(readHostFile(dir_ / "SPRITE.SPR"), "new bytes");
  EXPECT_EQ(entries(), std::set<std::string>{"SPRITE.SPR"});
}

// A store that refuses (a full store, a failing device) fails the close with its
// code; the file keeps its earlier content. A retry keeps it again and finishes the
// save; giving up leaves no trace.
TEST_F(FileStoreTest, RefusedKeepLeavesTheEarlierFile) {
  struct Case {
    const char* what;
    int code;
    Reply reply;
    int retries;
    std::string after;
  };
  for (const Case& c : {Case{"full, given up", 61, Reply::resume, 0, "earlier"},
                        Case{"failing device, given up", 57, Reply::resume, 0, "earlier"},
                        Case{"full, retried", 61, Reply::resume, 1, "new bytes"}}) {
    SCOPED_TRACE(c.what);
    put("SPRITE.SPR", "earlier");
    fake = {};
    fake.keepCodes = {c.code};
    resetErrorRecording();
    errorReplies.reply = c.reply;
    errorReplies.retries = c.retries;
    save("new bytes");
    EXPECT_EQ(raisedCodes, std::vector<int>{c.code});
    EXPECT_EQ(callsOf("keep").size(), 1u + static_cast<unsigned>(c.retries));
    // A close given up leaves the save open; going back to edit mode drops it.
    abandonOpenFiles();
    EXPECT_EQ(readHostFile(dir_ / "SPRITE.SPR"), c.after);
    EXPECT_EQ(entries(), std::set<std::string>{"SPRITE.SPR"});
  }
}

// A file opened for append is kept under its own name once closed; files only read
// are never kept.
TEST_F(FileStoreTest, OnlyWrittenFilesAreKept) {
  put("PALETTE", "1 2\r\n");
  openFile("palette", 1, FileMode::input);
  EXPECT_EQ(inputNumber(1, 16), 1);
  closeFile(1);
  openFile("palette", 1, FileMode::random, 1, true);
  EXPECT_EQ(readRecord(1), '1');
  closeFile(1);
  EXPECT_TRUE(callsOf("keep").empty());

  openFile("palette", 1, FileMode::append);
  writeText(1, "3 4", true);
  closeFile(1);
  const std::vector<StoreCall> keeps = callsOf("keep");
  ASSERT_EQ(keeps.size(), 1u);
  EXPECT_EQ(keeps[0].content, (dir_ / "PALETTE").string());
  EXPECT_EQ(keeps[0].path, (dir_ / "PALETTE").string());
  EXPECT_EQ(keeps[0].bytes, "1 2\r\n3 4\r\n");
  EXPECT_TRUE(raisedCodes.empty());
}

// A deletion leaves the store first; a store that refuses keeps the file, and the
// file is found again.
TEST_F(FileStoreTest, DeletionLeavesTheStoreFirst) {
  put("A.SPR", "a");
  put("B.SPR", "b");
  fake.removeCodes = {57};
  deleteFile("*.spr");
  EXPECT_EQ(raisedCodes, std::vector<int>{57});
  const std::vector<StoreCall> removes = callsOf("remove");
  ASSERT_EQ(removes.size(), 2u);
  EXPECT_EQ(removes[0].path, (dir_ / "A.SPR").string());
  EXPECT_EQ(removes[0].bytes, "a");  // still there when the store was asked
  EXPECT_EQ(removes[1].path, (dir_ / "B.SPR").string());
  EXPECT_EQ(entries(), std::set<std::string>{"A.SPR"});
}

// Every lookup of a name refreshes the directory first, so that a file another
// program stored a moment ago is found, and one it removed is not.
TEST_F(FileStoreTest, LookupsSeeTheStoreAsItIsNow) {
  fake.onRefresh = [this](const std::string&) { put("OTHER.SPR", "from elsewhere"); };
  EXPECT_TRUE(fileExists("other.spr"));
  openFile("other.spr", 1, FileMode::input);
  closeFile(1);
  EXPECT_TRUE(raisedCodes.empty());
  const std::vector<StoreCall> refreshes = callsOf("refresh");
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_EQ(refreshes[0].path, dir_.string());

  fake.onRefresh = [this](const std::string&) { fs::remove(dir_ / "OTHER.SPR"); };
  EXPECT_FALSE(fileExists("other.spr"));
  openFile("other.spr", 1, FileMode::input);
  EXPECT_EQ(raisedCodes, std::vector<int>{53});
}

// A directory the store does not hold, or a store that cannot be read, fails the
// open with the store's code before anything is created.
TEST_F(FileStoreTest, RefusedRefreshFailsTheOpen) {
  for (int code : {76, 57}) {
    SCOPED_TRACE(code);
    resetErrorRecording();
    fake.refreshCodes = {code};
    openFile("new.spr", 1, FileMode::output);
    EXPECT_EQ(raisedCodes, std::vector<int>{code});
    EXPECT_FALSE(fileIsOpen(1));
    EXPECT_TRUE(entries().empty());
  }
}

}  // namespace
