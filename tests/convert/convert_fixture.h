// The converter's test fixture: a scratch directory on the headless host, files
// written and read by name, and the failure a subcommand ends with.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "convert/commands.h"
#include "files/sprite_cells.h"
#include "support/headless_test.h"

class ConvertTest : public HeadlessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const;
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string read(const std::string& name) const;
  std::vector<std::string> names() const;  // sorted

  std::filesystem::path directory_;
};

// The text the subcommand fails with ("" when it succeeds), as the program shows it
// after its name.
std::string failureOf(const std::function<void()>& command);

// The bytes of an SPR file of the cells, from the format: width, height, then the
// cells column by column.
std::string sprBytes(const SpriteCells& sprite);
