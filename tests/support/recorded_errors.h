// An error handler for tests that notes every code raised and gives the failed step up.
#pragma once

#include <vector>

#include "platform/errors/errors.h"

// The codes the recording handler has seen, in the order raised; tests clear it.
extern std::vector<int> raisedCodes;

// Notes the code and gives the failed step up.
ErrorAnswer recordAndResume(int code);
