// Small text helpers of the converter: a file's bytes as text, and counts in
// messages.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::string_view textOf(std::span<const std::uint8_t> bytes);

// "1 pixel", "2 pixels": the count and the thing, in the plural unless one.
std::string countText(long count, std::string_view thing);
