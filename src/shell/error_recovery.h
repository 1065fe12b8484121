// The edit-time error recovery: the error panel and its three answers.
#pragma once

#include "platform/errors.h"

ErrorAnswer editErrorHandler(int code);
