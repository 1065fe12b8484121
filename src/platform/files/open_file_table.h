// The table of open files: a slot for each file open under a number, with what the
// other file services need of it (its mode, descriptor, position, the block last
// read, a save's temporary).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"

constexpr int highestFileNumber = 255;
constexpr std::size_t maxOpenFiles = 16;
constexpr std::size_t readBlockSize = 4096;
constexpr int unknownByte = -2;  // the next byte has not been read yet
// The most bytes gathered for one open file before they go to the host: every file
// the editor writes fits, so that a save is one write.
constexpr std::size_t gatheredBytesLimit = std::size_t{1} << 16;

struct OpenFile {
  bool used = false;
  int number = 0;
  FileMode mode = FileMode::input;
  int recordLength = 1;
  int fd = -1;
  std::string path;           // the file as the program named it, on the host
  std::string temporaryPath;  // output: where the bytes go until the file is closed
  off_t position = 0;         // input: next byte; output and append: bytes in the file
  // Output and append: what the program wrote that the host has not been given yet,
  // after `position`, and where each of those writes ends in it; handed over at the
  // close, or when more would not fit (see gatheredBytesLimit).
  std::string gathered;
  std::vector<std::size_t> gatheredEnds;
  // A failed write left bytes after `position` that could not be cut at the time.
  bool tailToCut = false;
  long recordNumber = 0;      // random: the next record to read
  int nextByte = unknownByte; // input: the byte at `position`, once read
  // The block of the file last read from the host, so that reading byte by byte
  // does not cost a host call per byte.
  std::array<std::uint8_t, readBlockSize> block{};
  off_t blockStart = 0;
  std::size_t blockLength = 0;
};

// Plain storage: the table never moves, so a signal handler can work through it
// without allocating.
using OpenFileTable = std::array<OpenFile, maxOpenFiles>;
OpenFileTable& openFiles();

OpenFile* findFile(int number);  // the slot in use under `number`, or nullptr
OpenFile* freeSlot();            // an unused slot, or nullptr when all are used
// Back to an unused slot. Keeps the strings' storage: nothing is freed.
void releaseSlot(OpenFile& file);
// Closes the file's descriptor and frees its slot; a slot that still records a
// save's temporary is freed with signals held back, so that a handler finds the
// record whole or the slot free.
void closeSlot(OpenFile& file);
// Every slot unused (the state at program start); descriptors are not closed.
void resetOpenFileTable();
