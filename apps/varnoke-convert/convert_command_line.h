// varnoke-convert's command line: the subcommands and their options, every number
// checked before it is used, "-" for standard input and output, and several inputs
// converted into a directory.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The exit statuses besides 0: an input refused or an output not written, and a
// command line that asks for nothing the program can do.
constexpr int convertFailedStatus = 1;
constexpr int badCommandLineStatus = 2;

// Whether standard output and standard error are terminals: a binary file is not
// written to the one, and a run of many files shows its progress on the other.
struct Terminals {
  bool output = false;
  bool error = false;
};

// Runs the converter on the arguments after the program's name and returns the exit
// status. Help, versions and `info` go to `out`, messages and warnings to `err`; a
// file written to standard output ("-") goes to the process's standard output
// itself, whole.
int runConverter(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                 const Terminals& terminals = {});

// Writes what runConverter gave `out` to standard output, checked: a write that
// fails (a full disk, a closed stream) is shown on `err` with the system's reason
// and makes the status 1 when it was 0. Returns the status.
int finishStandardOutput(const std::string& text, int status, std::ostream& err);
