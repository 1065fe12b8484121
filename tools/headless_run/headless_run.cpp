// Running the program on the headless host over a key script.
#include "headless_run/headless_run.h"

#include "platform/files/file_names.h"
#include "platform/host/host.h"
#include "shell/startup.h"

void startOnHeadlessHost(HeadlessHost& host, const std::string& directory) {
  platform::setHost(host);
  resetProgramState();
  setFileRoot(directory);
}

std::optional<int> runOnHeadlessHost(HeadlessHost& host, const Script& script) {
  host.setScript(script.steps());
  try {
    return runProgram();
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}
