// varnoke-convert: sprites and palettes between the editor's files and PNG,
// GIMP, JASC-PAL, hex and VGA DAC palettes, and BASIC programs.
#include <unistd.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "convert/input_output.h"
#include "varnoke-convert/convert_command_line.h"

int main(int argc, char** argv) {
  holdClosedStandardStreams();
  // A stop signal in the middle of a write leaves the earlier file as it was.
  dropWritesOnStopSignals();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  // Help, versions and info's reports are written at the end through the checked
  // writer, so that a full or closed standard output fails the run.
  std::ostringstream out;
  const Terminals terminals{::isatty(STDOUT_FILENO) == 1, ::isatty(STDERR_FILENO) == 1};
  const int status = runConverter(arguments, out, std::cerr, terminals);
  return finishStandardOutput(out.str(), status, std::cerr);
}
