// Small text helpers of the converter.
#include "convert/text_helpers.h"

std::string_view textOf(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
