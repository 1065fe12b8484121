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
#include "convert/png_codec.h"
#include "files/sprite_cells.h"
#include "varnoke-convert/convert_command_line.h"
#include "support/headless_test.h"
#include "support/scratch_folder.h"

class ConvertTest : public HeadlessTest {
 protected:
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
  void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const { folder_.write(name, bytes); }
  std::string read(const std::string& name) const { return folder_.read(name).value_or(""); }
  std::vector<std::string> names() const { return folder_.names(); }  // sorted

  ScratchFolder folder_{"convert"};
  const std::filesystem::path directory_ = folder_.path();
};

// The text the subcommand fails with ("" when it succeeds), as the program shows it
// after its name.
std::string failureOf(const std::function<void()>& command);

// A PNG of pixels.size() x 1 pixels, each of the colour given: RGBA (colour type 6).
std::string rgbPng(const std::vector<Rgba>& pixels);
// An indexed PNG (colour type 3) of indices.size() x 1 pixels whose palette (PLTE)
// is `colours`, as a paint program writes its own: the levels as given.
std::string indexedPngWith(const std::vector<std::uint8_t>& indices, const std::vector<Colour>& colours);

// The bytes of an SPR file of the cells, from the format: width, height, then the
// cells column by column.
std::string sprBytes(const SpriteCells& sprite);

// What the program's command line gives for its arguments: the status and what it
// wrote on standard output and standard error.
struct Answer {
  int status = -1;
  std::string out, err;
};
Answer runCommand(const std::vector<std::string>& arguments, const Terminals& terminals = {});
