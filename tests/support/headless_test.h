// The fixture base of tests on the headless host: the host in force, and every
// module's state as at program start, and no error codes recorded, when a test
// begins and when it ends.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/headless_host.h"

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HeadlessHost host_;
};

// Writes the screen as a PNG file for a failed picture check, into the test's
// temporary directory (never the working directory), named after the test; returns
// its path, or an empty string when it could not be written.
std::string writeFailedScreen();
