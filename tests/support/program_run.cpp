// Running the whole program on the headless host, and reading back its picture,
// terminal and files.
#include "support/program_run.h"

#include <regex>
#include <sstream>

#include "headless_run/headless_run.h"
#include "platform/display/display.h"
#include "platform/files/files.h"
#include "platform/host/host.h"
#include "shell/startup.h"

// Runs the whole program on a headless host and checks how the run ended. Each test begins through
// startAgain, and run then plays a script on the same host_. The text the program printed is cut
// by terminalLines, on which expectEnding bases its checks, with expectExitText for the wording.
void ProgramRun::SetUp() { startAgain(); }

// The base set-up is called by its qualified name, as a plain SetUp() would come back here without
// end. The file root is set last because that set-up returns module state to program start.
void ProgramRun::startAgain() {
  host_ = HeadlessHost();
  HeadlessTest::SetUp();
  setFileRoot(directory_.string());
}

std::optional<int> ProgramRun::run(const Script& script) { return runOnHeadlessHost(host_, script); }

void installFault(CountedFault& fault) {
  // The stage is tested at each operation, so the fault can be installed before the run starts;
  // outside editing the counting hook is not reached.
  setFileFaultHook([hook = faultAt(fault)](FileOperation operation, std::string_view path) {
    return startUp.stage == editingStage ? hook(operation, path) : 0;
  });
}

std::vector<std::string> terminalLines(const std::string& terminal) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  // A final line feed opens no further line: "a\n\nb\n" gives "a", "" and "b", and empty output
  // gives no lines.
  while (start < terminal.size()) {
    const auto end = terminal.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(terminal.substr(start));
      break;
    }
    lines.push_back(terminal.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void expectExitText(const std::vector<std::string>& lines, std::size_t first) {
  ASSERT_GE(lines.size(), first + 11);
  const auto at = [&](std::size_t i) { return lines[first + i]; };
  EXPECT_EQ(at(0), "VARNOKE version 1.00       Date last modified: 16FEB1991");
  EXPECT_EQ(at(1), std::string(20, '~'));
  EXPECT_EQ(at(2), "Programmer: Rudovesko");
  // The four address lines: only their openings are fixed.
  EXPECT_TRUE(at(3).starts_with("   Address: ")) << at(3);
  for (std::size_t i = 4; i <= 6; ++i) {
    EXPECT_TRUE(at(i).starts_with(std::string(12, ' '))) << at(i);
  }
  EXPECT_EQ(at(7), "");
  EXPECT_EQ(at(8), "Write for BUG reports, enhancement ideas, etc.");
  EXPECT_EQ(at(9), "");
  EXPECT_EQ(at(10), "");
}

void expectEnding(const std::optional<int>& status, const std::string& terminal, const char* fatalMessage) {
  const auto lines = terminalLines(terminal);
  if (fatalMessage == nullptr) {
    EXPECT_EQ(status, 0);
    EXPECT_EQ(lines.size(), 11u) << terminal;
    return;
  }
  EXPECT_EQ(status, 255);
  // Fourteen is the eleven lines of exit text, two empty lines and the report; the assertion also
  // guards the indexing below.
  ASSERT_EQ(lines.size(), 14u) << terminal;
  expectExitText(lines);
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(lines[12], "");
  // The message becomes part of the pattern, so characters special to a regular expression act as
  // such.
  const std::regex report(std::string(fatalMessage) +
                          " in line 10 of module VARNOKE  at address [0-9A-F]{4}:[0-9A-F]{4}");
  EXPECT_TRUE(std::regex_match(lines[13], report)) << lines[13];
}
