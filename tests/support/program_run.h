// A whole run of the program on the headless host in a directory of its own, and
// readers for what it left: files, the picture's text cells, the terminal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "headless_run/script.h"
#include "platform/keyboard/keyboard.h"
#include "support/counted_fault.h"
#include "support/headless_test.h"
#include "support/scratch_folder.h"
#include "support/screen_text.h"

class ProgramRun : public HeadlessTest {
 protected:
  void SetUp() override;

  // Runs the program with the script; the exit status, or nothing when the script
  // ran out while the program was still looking for input.
  std::optional<int> run(const Script& script);
  // Program state and host back to program start, keeping the directory's files.
  void startAgain();

  void writeFile(const std::string& name, std::string_view bytes) { folder_.write(name, bytes); }
  std::optional<std::string> readFile(const std::string& name) const { return folder_.read(name); }
  // The names in the directory, or in its folder `folder`, sorted.
  std::vector<std::string> fileNames(std::string_view folder = {}) const { return folder_.names(folder); }

  ScratchFolder folder_{"shell"};
  const std::filesystem::path directory_ = folder_.path();
};

// The start-up stage in force while the editor runs.
constexpr int editingStage = 10;

// Puts `fault` in force for the editing phase: the host operations before it (the
// start-up's palette file) are not counted.
void installFault(CountedFault& fault);


// The terminal's output cut at its line ends (a last piece without one is kept).
std::vector<std::string> terminalLines(const std::string& terminal);

// Checks the eleven lines of the exit text from `first` on.
void expectExitText(const std::vector<std::string>& lines, std::size_t first = 0);
// The editor started (and quit with Esc, Return: status 0 and the exit text alone),
// or the start ended with status 255 and the exit text, a blank line, then the fatal
// report for `fatalMessage`, whose own line end comes first; the report names line
// 10, where the start-up handler runs.
void expectEnding(const std::optional<int>& status, const std::string& terminal, const char* fatalMessage);
