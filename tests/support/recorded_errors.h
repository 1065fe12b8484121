// The one recording error handler of the tests: it notes every code raised, then
// answers as the test asks (gives the step up by default).
#pragma once

#include <functional>
#include <vector>

#include "platform/errors/errors.h"

// The codes the recording handler has seen, in the order raised. The headless
// fixture clears it when a test begins; a test clears it between its phases.
extern std::vector<int> raisedCodes;

// Thrown by the answer `stop`, so that a test sees where the error stopped the
// operation.
struct ErrorRaised {
  int code;
};

// How recordAndReply answers after it has noted the code: `retries` times a retry
// first, then `reply`. beforeRetry runs inside the handler before every retry (what
// the user or the error panel does meanwhile).
enum class Reply { resume, retry, backToEditMode, stop };
struct ErrorReplies {
  Reply reply = Reply::resume;
  int retries = 0;
  std::function<void()> beforeRetry;
};
extern ErrorReplies errorReplies;

ErrorAnswer recordAndReply(int code);

// Notes the code and gives the failed step up, whatever errorReplies says.
ErrorAnswer recordAndResume(int code);

// For tests in which no error may arise: fails the test at the raise, naming the
// code, and gives the failed step up.
ErrorAnswer failAtError(int code);

// No codes seen, the default replies.
void resetErrorRecording();
