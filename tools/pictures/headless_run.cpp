// Running the program on the headless host in a directory of files.
#include "headless_run.h"

#include "platform/files/file_names.h"
#include "platform/host/host.h"
#include "shell/startup.h"

// Runs the program once on the given host, with the state reset before the file root and script
// are set. A script that runs out arrives as ScriptEnded and becomes an empty result instead of an
// exit status.
std::optional<int> runOnHeadlessHost(HeadlessHost& host, const std::string& directory,
                                     std::vector<ScriptStep> steps) {
  platform::setHost(host);
  resetProgramState();
  setFileRoot(directory);
  host.setScript(std::move(steps));
  try {
    return runProgram();
  } catch (const ScriptEnded&) {
    return std::nullopt;
  }
}

void addKey(std::vector<ScriptStep>& steps, const KeyCode& k, int count) {
  for (int i = 0; i < count; ++i) steps.push_back(script::key(k));
}

void addLine(std::vector<ScriptStep>& steps, const std::string& text) {
  for (const ScriptStep& step : script::typed(text)) steps.push_back(step);
  addKey(steps, keys::enter);
}
