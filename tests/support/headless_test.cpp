// The headless fixture base: the host in force, every module reset.
#include "support/headless_test.h"

#include "platform/host.h"
#include "platform/program_end.h"
#include "shell/startup.h"

void HeadlessTest::SetUp() {
  platform::setHost(host_);
  installFatalErrorReport();
  resetProgramState();
}

void HeadlessTest::TearDown() { resetProgramState(); }
