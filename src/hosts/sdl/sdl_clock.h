// The SDL host's clock: milliseconds on the monotonic clock (std::chrono::steady_clock,
// CLOCK_MONOTONIC), for the program's time, the tone timing and the latency records.
#pragma once

#include <chrono>

inline double steadyMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
