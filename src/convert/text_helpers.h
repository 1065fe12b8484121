// Small text helpers of the converter.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

std::string_view textOf(std::span<const std::uint8_t> bytes);
