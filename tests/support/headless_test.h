// The fixture base of tests on the headless host: the host in force, and every
// module's state as at program start when a test begins and when it ends.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HeadlessHost host_;
};
