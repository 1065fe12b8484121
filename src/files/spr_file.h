// The SPR sprite file: width, height, then the cells column by column.
#pragma once

#include <string>
#include <string_view>

#include "files/save_dialog.h"

// ".SPR" appended when the name holds no point anywhere.
std::string sprFileName(std::string_view typed);
void writeSprFile(const Selection& selection);
