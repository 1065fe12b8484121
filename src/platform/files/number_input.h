// Inside the file services: one number item read from a file, and its conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The bytes of a file opened for input, from the read position on. peek gives the
// next byte without taking it, or -1 at the end of the file (a byte 26 included).
struct ByteSource {
  virtual int peek() = 0;
  virtual void take() = 0;

 protected:
  ~ByteSource() = default;
};

// Reads the next item and the separator after it: blanks, then one comma or one
// line end (CR LF, CR or LF). Returns 62 when the file ends before the item's
// first character (nothing is taken then), else 0.
int readNumberItem(ByteSource& source, std::string& item);

// Converts an item to an integer of `bits` (16 or 32) bits. An item without a number
// gives 0. Returns 6 when the value does not fit, else 0.
int convertNumberItem(std::string_view item, int bits, std::int32_t& value);
