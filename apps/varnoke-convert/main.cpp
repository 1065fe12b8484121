// varnoke-convert: sprites and palettes between the editor's files and PNG,
// GIMP, JASC-PAL, hex and VGA DAC palettes, and BASIC programs.
#include <iostream>
#include <string>
#include <vector>

#include "convert/input_output.h"
#include "varnoke-convert/convert_command_line.h"

int main(int argc, char** argv) {
  // A stop signal in the middle of a write leaves the earlier file as it was.
  dropWritesOnStopSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status = runConverter(arguments, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
