// The way the editor tests include the shared screen text reader, until they name
// support/screen_text.h themselves.
#pragma once

#include "support/screen_text.h"
