// What every fuzz target shares: the headless host, program state back to its start
// for each input, an error handler that stops the run, and a scratch file root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/keyboard/keyboard.h"

// Thrown by the stopping handler: the first error raised ends the input's run.
struct RunStopped {
  int code;
};

// The headless host of the process, set as the host in force on first use.
HeadlessHost& fuzzHost();

// Every module's state back to program start, the stopping handler installed both
// as the active handler and as the edit-time one, no file faults, and the file
// root on the process's scratch directory (emptied first).
void startFresh();

// The scratch directory that names are relative to, made once per process.
const std::string& scratchDirectory();
void writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size);
// The names in the scratch directory, sorted.
std::vector<std::string> scratchEntries();

// Aborts with the message when the invariant does not hold, so that libFuzzer
// records the input as a finding.
void require(bool holds, const char* what);

// Takes bytes from the front of a fuzz input; 0 once it is used up.
class InputBytes {
 public:
  InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return size_ - at_; }
  const std::uint8_t* rest() const { return data_ + at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A key from fuzz bytes: NUL takes the next byte as an extended key's scan code, any
// other byte is an ordinary key. Ctrl+C, which ends the program, becomes Tab.
KeyCode keyFrom(InputBytes& input);
