// The display's process-wide state and the helpers shared by the files that implement display.h.
#pragma once

#include <array>
#include <cstdint>

#include "platform/display/display.h"
#include "platform/errors/errors.h"

namespace display {

// The State record, pixelRow, noteChange and fillRows are in display_fast_paths.h,
// which display.h includes.

// The check every drawing operation makes first: 0 on the graphics screen, else 5.
inline int graphicsCheck() { return state.mode == ScreenMode::graphics ? 0 : errorCodes::illegalFunctionCall; }

// Runs the graphics check as a retryable step; false when the operation gives up.
inline bool graphicsShown() { return state.mode == ScreenMode::graphics || runStep(graphicsCheck); }

inline bool graphicsMode() { return state.mode == ScreenMode::graphics; }

inline bool onScreen(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(screenWidth) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(screenHeight);
}

inline bool inCoordinateRange(std::int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// The slow path of every drawing operation's graphics check, out of line so that the
// fast path saves nothing: raises 5 until the graphics screen is shown (the handler's
// retry runs the check again) or the handler gives the step up. Once the screen is
// shown, `operation` runs the drawing operation again from its start.
template <class Operation>
[[gnu::noinline, gnu::cold]] void retryWhenGraphicsShown(Operation operation) {
  if (runStep(graphicsCheck)) operation();
}

}  // namespace display
