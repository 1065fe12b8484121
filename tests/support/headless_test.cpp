// The headless fixture base: the host in force, every module reset.
#include "support/headless_test.h"

#include "platform/host/host.h"
#include "program/program_end.h"
#include "shell/startup.h"
#include "support/recorded_errors.h"

// Resets the program on the fixture's own host before a test and again after it, so that no state
// leaks on, and names a failed screen's PNG after the running test.
void HeadlessTest::SetUp() {
  platform::setHost(host_);
  installFatalErrorReport();
  resetProgramState();
  resetErrorRecording();
}

void HeadlessTest::TearDown() {
  resetProgramState();
  resetErrorRecording();
}

std::string writeFailedScreen() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  // A slash left in the name would be taken for a folder in the path.
  for (char& c : name) {
    if (c == '/') c = '_';  // parameterised tests
  }
  const std::string path = ::testing::TempDir() + name + ".png";
  return writeScreenPng(path) ? path : std::string();
}
