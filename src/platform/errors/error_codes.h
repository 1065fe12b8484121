// The error codes, each named once: those the services raise, and the one the text
// store's table of editing-phase messages adds (internalError). errors.cpp holds the
// platform's message for each; code everywhere raises and compares them by these names.
#pragma once

#include <array>
#include <string_view>

namespace errorCodes {
constexpr int syntaxError = 2;
constexpr int outOfData = 4;
constexpr int illegalFunctionCall = 5;
constexpr int overflow = 6;
constexpr int outOfMemory = 7;
constexpr int outOfStringSpace = 14;
constexpr int internalError = 51;
constexpr int badFileNameOrNumber = 52;
constexpr int fileNotFound = 53;
constexpr int badFileMode = 54;
constexpr int fileAlreadyOpen = 55;
constexpr int deviceIoError = 57;
constexpr int diskFull = 61;
constexpr int inputPastEndOfFile = 62;
constexpr int badFileName = 64;
constexpr int tooManyFiles = 67;
constexpr int deviceUnavailable = 68;
constexpr int permissionDenied = 70;
constexpr int diskNotReady = 71;
constexpr int diskMediaError = 72;
constexpr int pathFileAccessError = 75;
constexpr int pathNotFound = 76;
}  // namespace errorCodes

// Every code with its name as above, for a host that hands the codes on to code of
// its own (the web page's script) rather than writing them again.
struct ErrorCodeName {
  std::string_view name;
  int code;
};
constexpr std::array<ErrorCodeName, 22> errorCodeNames{{
    {"syntaxError", errorCodes::syntaxError},
    {"outOfData", errorCodes::outOfData},
    {"illegalFunctionCall", errorCodes::illegalFunctionCall},
    {"overflow", errorCodes::overflow},
    {"outOfMemory", errorCodes::outOfMemory},
    {"outOfStringSpace", errorCodes::outOfStringSpace},
    {"internalError", errorCodes::internalError},
    {"badFileNameOrNumber", errorCodes::badFileNameOrNumber},
    {"fileNotFound", errorCodes::fileNotFound},
    {"badFileMode", errorCodes::badFileMode},
    {"fileAlreadyOpen", errorCodes::fileAlreadyOpen},
    {"deviceIoError", errorCodes::deviceIoError},
    {"diskFull", errorCodes::diskFull},
    {"inputPastEndOfFile", errorCodes::inputPastEndOfFile},
    {"badFileName", errorCodes::badFileName},
    {"tooManyFiles", errorCodes::tooManyFiles},
    {"deviceUnavailable", errorCodes::deviceUnavailable},
    {"permissionDenied", errorCodes::permissionDenied},
    {"diskNotReady", errorCodes::diskNotReady},
    {"diskMediaError", errorCodes::diskMediaError},
    {"pathFileAccessError", errorCodes::pathFileAccessError},
    {"pathNotFound", errorCodes::pathNotFound},
}};
