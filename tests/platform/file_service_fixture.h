// The file service suites' fixture: a fresh directory per test, the error recording and
// the file services reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/code_page/code_page.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "support/counted_fault.h"
#include "support/line_ends.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"
#include "support/unprivileged.h"

namespace fs = std::filesystem;

// --- A fresh directory per test -------------------------------------------------

class FileServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setFileRoot(dir.string());
    setFileFaultHook({});
    resetErrorRecording();
    setErrorHandler(recordAndReply);
    setCurrentLine(0);
  }
  void TearDown() override {
    abandonOpenFiles();
    setFileFaultHook({});
    setErrorHandler(nullptr);
    setFileRoot(".");
  }

  void put(const std::string& name, const std::string& bytes) { folder.write(name, bytes); }
  std::string contents(const std::string& name) { return folder.read(name).value_or(""); }
  std::set<std::string> entries(const fs::path& where) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(where)) names.insert(entry.path().filename().string());
    return names;
  }
  std::set<std::string> entries() { return entries(dir); }

  // Writes `lines` as a complete output file under file number 1.
  void save(const std::string& name, const std::vector<std::string>& lines) {
    openFile(name, 1, FileMode::output);
    for (const std::string& line : lines) writeText(1, line, true);
    closeFile(1);
  }

  ScratchFolder folder{"files"};
  const fs::path dir = folder.path();
};
