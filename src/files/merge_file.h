// The BASIC DATA merge file: the selected cells as the image block of a GET.
#pragma once

#include <cstdint>
#include <vector>

#include "files/save_dialog.h"

std::int16_t blockBytes(const Selection& selection);
std::int16_t wordCount(const Selection& selection);
void writeMergeFile(const Selection& selection);
