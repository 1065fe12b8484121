// The recording error handler.
#include "support/recorded_errors.h"

#include <gtest/gtest.h>

// Holds the raised codes and the test's chosen replies in two globals that the handlers share.
// With `retries` at 2, recordAndReply retries the first two errors and gives the third the set
// reply, by return or by throw.
std::vector<int> raisedCodes;
ErrorReplies errorReplies;

namespace {

ErrorAnswer retry() {
  if (errorReplies.beforeRetry) errorReplies.beforeRetry();
  return ErrorAnswer::retry;
}

}  // namespace

ErrorAnswer recordAndReply(int code) {
  raisedCodes.push_back(code);
  if (errorReplies.retries > 0) {
    --errorReplies.retries;
    return retry();
  }
  switch (errorReplies.reply) {
    case Reply::resume:
      return ErrorAnswer::resume;
    case Reply::retry:
      return retry();
    case Reply::backToEditMode:
      throw BackToEditMode{};
    case Reply::stop:
      throw ErrorRaised{code};
  }
  return ErrorAnswer::resume;
}

ErrorAnswer recordAndResume(int code) {
  raisedCodes.push_back(code);
  return ErrorAnswer::resume;
}

ErrorAnswer failAtError(int code) {
  ADD_FAILURE() << "error " << code << " raised";
  return ErrorAnswer::resume;
}

void resetErrorRecording() {
  raisedCodes.clear();
  // Drops beforeRetry as well, which may refer to locals of a finished test.
  errorReplies = {};
}
