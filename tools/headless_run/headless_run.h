// Whole runs of the varnoke program on the headless host, driven by a key script:
// for the picture tools and the tests alike.
#pragma once

#include <optional>
#include <string>

#include "headless_run/script.h"
#include "hosts/headless/headless_host.h"

// Puts `host` in force, every module's state as at program start, and the program's
// files in `directory`.
void startOnHeadlessHost(HeadlessHost& host, const std::string& directory);

// Runs the program on `host` (in force) over `script`: the exit status, or nothing
// when the script ran out while the program looked for input (the screen then shows
// what the script left).
std::optional<int> runOnHeadlessHost(HeadlessHost& host, const Script& script);
