// The answers to the command line: the editor with none, the texts of --help and
// --version, a one-line usage error for anything else.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "varnoke/command_line.h"
#include "varnoke_version.h"

namespace {

// Follows the quoted argument on the same line, hence the leading semicolon; its newline ends the
// whole error text.
constexpr std::string_view usage = "; usage: varnoke [--help | --version]\n";

// One command line and its expected answer. Output is compared by its beginning, so the long help
// text need not be repeated here.
struct Case {
  std::vector<std::string_view> arguments;
  int status;
  std::string outputStart;  // what standard output begins with
  std::string error;        // all of standard error
};

TEST(CommandLine, NoArgumentsStartTheEditorAndPrintNothing) {
  const CommandLineAnswer answer = answerCommandLine({});
  EXPECT_TRUE(answer.startEditor);
  EXPECT_EQ(answer.output, "");
  EXPECT_EQ(answer.error, "");
}

TEST(CommandLine, OptionsAndUsageErrors) {
  // An unknown argument wins over a valid option before it: --help followed by extra gives status
  // 2 and names extra, with no help text. An empty string counts as an unknown argument, unlike an
  // empty list.
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: varnoke [--help | --version]\n", ""},
      {{"--version"}, 0, "varnoke " VARNOKE_VERSION "\n", ""},
      {{"--version", "--help"}, 0, "varnoke ", ""},  // the first option decides
      {{"--help", "--help"}, 0, "Usage: ", ""},
      {{"-h"}, 2, "", "varnoke: unknown argument '-h'" + std::string(usage)},
      {{"--hel"}, 2, "", "varnoke: unknown argument '--hel'" + std::string(usage)},
      {{"SPRITE.SPR"}, 2, "", "varnoke: unknown argument 'SPRITE.SPR'" + std::string(usage)},
      {{"--help", "extra"}, 2, "", "varnoke: unknown argument 'extra'" + std::string(usage)},
      {{""}, 2, "", "varnoke: unknown argument ''" + std::string(usage)},
      {{"--"}, 2, "", "varnoke: unknown argument '--'" + std::string(usage)},
  };
  for (const Case& c : cases) {
    const CommandLineAnswer answer = answerCommandLine(c.arguments);
    const std::string shown = c.arguments.empty() ? "" : std::string(c.arguments.front());
    EXPECT_FALSE(answer.startEditor) << shown;
    EXPECT_EQ(answer.status, c.status) << shown;
    EXPECT_TRUE(answer.output.starts_with(c.outputStart)) << shown << ": " << answer.output;
    // Every string starts with the empty string, so the check above would pass on any output; an
    // error case must print nothing at all.
    if (c.outputStart.empty()) {
      EXPECT_EQ(answer.output, "") << shown;
    }
    EXPECT_EQ(answer.error, c.error) << shown;
  }
}

TEST(CommandLine, VersionIsOneLineAndHelpNamesBothOptions) {
  EXPECT_EQ(answerCommandLine(std::vector<std::string_view>{"--version"}).output, "varnoke " VARNOKE_VERSION "\n");
  const std::string help = answerCommandLine(std::vector<std::string_view>{"--help"}).output;
  // The two leading spaces and the trailing one match the option's own entry, not its mention in
  // the usage line, where a bracket precedes --help.
  EXPECT_NE(help.find("  --help "), std::string::npos);
  EXPECT_NE(help.find("  --version "), std::string::npos);
  EXPECT_NE(help.find("PALETTE"), std::string::npos);
  EXPECT_TRUE(help.ends_with("\n"));
  // Each pass measures one line without its newline, from start up to end. The final newline
  // checked above ensures that the last line is measured too.
  for (std::size_t start = 0, end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
}

TEST(CommandLine, AnOutputThatCannotBeWrittenEndsWithStatusOne) {
  // On Linux this device opens normally but fails every write as if the disk were full. Since
  // stdio buffers, the failure may appear only when the stream is flushed.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* err = std::tmpfile();
  ASSERT_NE(err, nullptr);
  const CommandLineAnswer answer = answerCommandLine(std::vector<std::string_view>{"--help"});
  // The answer to --help itself has status 0, so the 1 comes from the failed write.
  EXPECT_EQ(printAnswer(answer, full, err), 1);
  std::fclose(full);
  // Moves back to the start of the message; a stream open for update also needs a repositioning
  // between writing and reading.
  std::rewind(err);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, err), nullptr);
  EXPECT_STREQ(line, "varnoke: cannot write to standard output\n");
  std::fclose(err);
}

}  // namespace
