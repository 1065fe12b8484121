// Small text helpers of the converter.
#include "convert/text_helpers.h"

// The view shares the caller's bytes without copying them, so they have to outlive it.
std::string_view textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string countText(long count, std::string_view thing) {
  return std::to_string(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}
