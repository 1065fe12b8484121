// The benchmarks' timing: a call's duration and the median of many.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

template <class F>
double timeNs(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
