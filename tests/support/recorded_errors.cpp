// The recording error handler.
#include "support/recorded_errors.h"

std::vector<int> raisedCodes;

ErrorAnswer recordAndResume(int code) {
  raisedCodes.push_back(code);
  return ErrorAnswer::resume;
}
