// The hardening tests' fixture: whole runs of the program on the headless host (the
// shell tests' ProgramRun, whose installFault fails the k-th host operation of the
// editing phase) with a painted sprite, scripts for the dialogs, a counter of host
// operations, and the checks that nothing was lost.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "support/program_run.h"

// The cells every test starts from: distinct along rows and columns, so that a
// swap of x and y or a cell written in the wrong place shows; none is 0.
int startPattern(int x, int y);

// Every cell's start pattern value, row after row.
std::vector<int> patternGrid();

// F3 and the name.
Script loadScript(std::string_view name);

// Counts the host operations of one kind in the editing phase.
struct Counter {
  FileOperation counted;
  int seen = 0;
  int operator()(FileOperation operation, std::string_view path);
};

class HardeningRun : public ProgramRun {
 protected:
  void SetUp() override;

  // Back to program start keeping the files, with the grid painted again.
  void startOver();
  void installCounter(Counter& counter);

  // Every cell holds `expected`'s value (row after row), and its box and preview
  // pixel show it. After a retry a long error message stays over the grid until it
  // is drawn again: then only the cells' values are compared.
  enum class Shown { onScreen, valuesOnly };
  static ::testing::AssertionResult gridIs(const std::vector<int>& expected, Shown shown = Shown::onScreen);
  // The error panel is up for `code`: three beeps, the code's number text right of
  // "error code" (row 17, column 36) and the message at row 20, column 26, or from
  // column 1 of row 21 when it is longer than the 15 columns left there; all in 15.
  ::testing::AssertionResult showsErrorPanel(int code, std::string_view message) const;
  // Back in edit mode after Return: cursor at the top-left cell, draw attribute 2,
  // help page 1, no file open.
  static ::testing::AssertionResult backInEditMode();
};
