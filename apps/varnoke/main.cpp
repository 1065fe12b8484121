// The varnoke program: the editor on the SDL2 host.
#include <cstdio>
#include <string_view>
#include <vector>

#include "hosts/sdl/sdl_start.h"
#include "platform/host/host.h"
#include "shell/startup.h"
#include "varnoke/command_line.h"

int main(int argc, char** argv) {
  // Arguments are answered before anything of the host starts.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const CommandLineAnswer answer = answerCommandLine(arguments);
  if (!answer.startEditor) return printAnswer(answer, stdout, stderr);
  platform::setHost(startSdlHost());  // first: it blocks the stop signals before any thread starts
  const int status = runProgram();
  shutDownSdlHost();
  return status;
}
