// The command line: --help and --version answer and end the program, the GNU way;
// any other argument is a usage error; no arguments at all start the editor.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

struct CommandLineAnswer {
  bool startEditor;     // no arguments: the editor runs, nothing is printed
  int status;           // the exit status otherwise
  std::string output;   // for standard output
  std::string error;    // for standard error
};

// The exit status of a usage error.
constexpr int usageErrorStatus = 2;

// What the arguments after the program's name ask for.
CommandLineAnswer answerCommandLine(std::span<const std::string_view> arguments);

// Prints the answer's texts; returns its status, or 1 when `out` cannot take them.
int printAnswer(const CommandLineAnswer& answer, std::FILE* out, std::FILE* err);
