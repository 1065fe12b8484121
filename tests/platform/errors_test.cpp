// Tests of the errors service: the active handler, raiseError's codes and answers,
// runStep, and an error no handler takes.
#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

#include "platform/errors/errors.h"
#include "support/headless_test.h"
#include "support/recorded_errors.h"

namespace {

using ErrorsTest = HeadlessTest;

ErrorAnswer answerRetry(int code) {
  raisedCodes.push_back(code);
  return ErrorAnswer::retry;
}
ErrorAnswer answerBack(int code) {
  raisedCodes.push_back(code);
  throw BackToEditMode{};
}

TEST_F(ErrorsTest, RaisedCodesReachTheHandlerAndItsAnswerComesBack) {
  setErrorHandler(recordAndResume);
  EXPECT_EQ(activeErrorHandler(), &recordAndResume);
  EXPECT_EQ(raiseError(53), ErrorAnswer::resume);
  EXPECT_EQ(raiseError(0), ErrorAnswer::resume);
  EXPECT_EQ(raiseError(256), ErrorAnswer::resume);
  EXPECT_EQ(raiseError(-3), ErrorAnswer::resume);
  EXPECT_EQ(raiseError(255), ErrorAnswer::resume);
  setErrorHandler(answerRetry);
  EXPECT_EQ(raiseError(61), ErrorAnswer::retry);
  EXPECT_EQ(raisedCodes, (std::vector<int>{53, 5, 5, 5, 255, 61}));
  setErrorHandler(nullptr);
}

TEST_F(ErrorsTest, RunStepRetriesUntilTheStepSucceeds) {
  setErrorHandler(answerRetry);
  int attempts = 0;
  EXPECT_TRUE(runStep([&] { return ++attempts < 3 ? 61 : 0; }));
  EXPECT_EQ(attempts, 3);
  setErrorHandler(recordAndResume);
  EXPECT_FALSE(runStep([] { return 57; }));
  EXPECT_EQ(raisedCodes, (std::vector<int>{61, 61, 57}));
  setErrorHandler(nullptr);
}

TEST_F(ErrorsTest, AHandlerLeftByAnExceptionCanBeEnteredAgain) {
  setErrorHandler(answerBack);
  EXPECT_THROW(raiseError(53), BackToEditMode);
  EXPECT_THROW(raiseError(61), BackToEditMode);  // not taken as raised inside the handler
  EXPECT_EQ(raisedCodes, (std::vector<int>{53, 61}));
  setErrorHandler(nullptr);
}

// With no fatal error hook installed, an error no handler takes still ends the program.
TEST(ErrorsWithoutTheHook, AnUnhandledErrorEndsWith255) {
  resetErrors();
  setFatalErrorHook(nullptr);
  try {
    raiseError(53);
    ADD_FAILURE() << "the program did not end";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 255);
  }
}

// The named codes are the codes with a message, each once under a name of its own,
// and internalError, which only the text store's table of editing-phase messages has.
TEST(ErrorCodeNames, NameEveryCodeWithAMessageOnce) {
  std::set<int> codes;
  std::set<std::string_view> names;
  for (const ErrorCodeName& entry : errorCodeNames) {
    EXPECT_TRUE(codes.insert(entry.code).second) << "code " << entry.code << " named twice";
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name << " names two codes";
    EXPECT_EQ(errorMessage(entry.code) == "Unprintable error", entry.code == errorCodes::internalError)
        << entry.name << " " << entry.code;
  }
  for (int code = 1; code <= 255; ++code) {
    const bool hasMessage = errorMessage(code) != "Unprintable error";
    EXPECT_TRUE(!hasMessage || codes.count(code) == 1) << "code " << code << " has no name";
  }
}

}  // namespace
