// The test fixture of the file dialogs: the editor on the headless host, a temporary
// file root, key scripts, and readers of the screen, the grid and the files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "headless_run/script.h"
#include "platform/errors/errors.h"
#include "platform/files/files.h"
#include "platform/keyboard/keyboard.h"
#include "support/headless_test.h"
#include "support/merge_file_text.h"
#include "support/recorded_errors.h"
#include "support/scratch_folder.h"
#include "support/screen_text.h"

struct Cell {
  int x, y, value;
};

class DialogTest : public HeadlessTest {
 public:
  // The value every cell holds at the start: distinct along rows and columns, so
  // that a swap of x and y or of the two orders shows.
  static int patternAt(int x, int y) { return (7 * x + 11 * y + 1) % 256; }

 protected:
  void SetUp() override;

  static void paint(const std::vector<Cell>& cells);

  // Sets up the edit screen and runs the edit loop on the script until it is used
  // up or the recording handler stops it.
  void run(const Script& script);

  // Files in the root, read by a name matched without regard to case.
  std::vector<std::string> filesInRoot() const;
  std::vector<std::uint8_t> fileBytes(std::string_view name) const;
  std::string fileText(std::string_view name) const;
  void writeRootFile(std::string_view name, const std::vector<std::uint8_t>& bytes) const { folder_.write(name, bytes); }
  void writeRootFile(std::string_view name, std::string_view bytes) const { folder_.write(name, bytes); }
  // True when the file service opens `name` for input.
  bool opens(std::string_view name);

  // Every cell's box and preview pixel shows the grid's value.
  static ::testing::AssertionResult screenShowsGrid();
  // The pixels on the grid lines (x or y a multiple of 6, within 0..192) are 15
  // exactly on the box (x1, y1)-(x2, y2) and 8 everywhere else; no box: all 8.
  static ::testing::AssertionResult gridLinesShowOutline(int x1, int y1, int x2, int y2);
  static ::testing::AssertionResult gridLinesShowNoOutline();

  ScratchFolder folder_{"files"};
  const std::filesystem::path root_ = folder_.path();
};

// The lines of `text` without their CR LF ends.
std::vector<std::string> splitCrLf(const std::string& text);

// The recording handler's answers for the dialogs: stop (throws ErrorRaised, the
// default), or show a help page as the error panel's retry does, then retry.
void stopAtErrors();
void helpAndRetryAtErrors();
