// Permission cases as an ordinary user sees them, also when the tests run as root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

// Runs `body` in a child process as the user nobody when the tests run as root (as
// the user they run as otherwise), so that permissions bind as they do for anyone.
// `body` returns what went wrong, or an empty text when all went as expected.
::testing::AssertionResult asUnprivilegedUser(const std::function<std::string()>& body);

// Gives `path` and everything below it to the user that asUnprivilegedUser runs as.
void handToUnprivilegedUser(const std::filesystem::path& path);
