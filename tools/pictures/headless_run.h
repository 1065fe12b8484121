// One whole run of the varnoke program on the headless host, for the picture tools.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"

// Runs the program with its files in `directory` and the key script `steps`. The
// exit status, or nothing when the script ran out while the program looked for
// input (the screen then shows what the script left).
std::optional<int> runOnHeadlessHost(HeadlessHost& host, const std::string& directory,
                                     std::vector<ScriptStep> steps);

// `count` times the step of key `k`.
void addKey(std::vector<ScriptStep>& steps, const KeyCode& k, int count = 1);
// The characters of `text`, then Return.
void addLine(std::vector<ScriptStep>& steps, const std::string& text);
