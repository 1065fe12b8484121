// The converter's files: inputs read whole, the way the editor's file services open
// every file, or from standard input; outputs written through the file services
// (the editor's own writers among them), or to standard output; a stop signal
// during a write; and what a failure says.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A failure of one subcommand: the file it concerns, the line of a text file (0:
// none) and what is wrong. The program shows it as one line and exits non-zero.
struct ConvertFailure {
  std::string file;
  int line = 0;
  std::string message;
};
std::string failureText(const ConvertFailure& failure);
// The platform's message for an error code, and the code: "Disk full (error 61)".
std::string codeText(int code);

// What a run that succeeds still has to tell: one line each, given to the function
// set here (the command line prints them on standard error; without one they go
// nowhere).
void setWarningSink(std::function<void(const std::string& line)> sink);
// Gives the sink the warning about the file, as failureText shows a failure.
void warn(const std::string& file, const std::string& message);

// "-" as an input is standard input, as an output standard output.
constexpr std::string_view standardStream = "-";
bool isStandardStream(std::string_view name);
// The name a message gives a file: "standard input" or "standard output" for "-".
std::string shownName(const std::string& name, bool output);

// True when the path names a directory, after following links.
bool isDirectory(const std::string& path);
// The file name without its directory and its last extension: "sprites/frog.png"
// gives "frog".
std::string baseNameOf(const std::string& path);

// The bytes of an input, read whole. A name must be, after following links, a
// regular file: a directory, a FIFO, a device or a socket is refused at once,
// unread, with what it is; so is anything larger than a sprite or palette file can
// be. ConvertFailure otherwise. Standard input is read once: each later read of it
// gives the same bytes, as a file's would.
std::vector<std::uint8_t> readInput(const std::string& name);

// Writes an output through the file services: `write` is given the host path to
// write (with names taken as host paths, and every error failing the subcommand).
// For standard output, that path is a file in a private scratch directory whose
// bytes then go to standard output, and nothing else does. On a failure the file
// being written is dropped, so that what was on disk stays as it was.
void writeOutput(const std::string& out, const std::function<void(const std::string& path)>& write);
// Writes the bytes as the output, whole.
void writeBytes(const std::string& out, std::string_view bytes);

// Standard input, output and error, when the program was started with one of them
// closed, are each given a descriptor that fails every read or write (/dev/null
// opened the other way), so that no file the program opens takes its number and
// gets what was meant for the stream; a write to a closed standard output then
// fails, as it would have, and is reported.
void holdClosedStandardStreams();

// The files written while it lives (a sheet's tiles, several inputs into a folder;
// never standard output) are one batch: each file's temporary is written, all are
// made durable together and renamed into place at finish(), and each folder is
// synced once. Until then no file is replaced; whatever ends the process, each is
// whole, new or as it was. Left by an exception, the files finished before it are
// put in place as they would have been one by one.
class OutputBatch {
 public:
  OutputBatch();
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;
  void finish();  // ConvertFailure when a file cannot be put in place

 private:
  bool finished_ = false;
};

// From now on SIGINT, SIGTERM and SIGHUP end the program as they end the editor: a
// write in progress is dropped (its temporary file removed, the file it was to
// replace as it was) and the exit status is 128 + the signal. One that the program
// was started ignoring stays ignored.
void dropWritesOnStopSignals();
