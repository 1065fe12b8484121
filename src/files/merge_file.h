// The BASIC DATA merge file: the image block of a graphics GET as a count and
// 32-bit DATA words.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "files/save_dialog.h"

// The block's size and the count written first, for a block of width x height
// pixels (and for a selection's).
std::int16_t blockBytes(int width, int height);
std::int16_t wordCount(int width, int height);
std::int16_t blockBytes(const Selection& selection);
std::int16_t wordCount(const Selection& selection);

// F5 of the save dialog: the selected preview pixels captured, the name asked for,
// the file written.
void saveMergeFile(const Selection& selection);

// Writes `imageBlock` (an ImageBlock: width in bits, height, the pixels row by
// row) as the merge file `name`, through the file services. The editor's F5 and
// the converter both write through this.
void writeMergeFile(std::span<const std::uint8_t> imageBlock, std::string_view name);
