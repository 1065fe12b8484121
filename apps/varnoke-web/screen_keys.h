// The page's on-screen keys: a button under the picture for each key that a touch
// screen lacks and for each sprite tool's letter, named for the page by the key
// table (the browser's name of the key, what it types, and whether Ctrl is held).
#pragma once

#include <string>

// The buttons in order, as JSON: [{"label", "code", "key", "ctrl"}, ...].
std::string screenKeysJson();
