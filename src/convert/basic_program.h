// The BASIC program that `basic` writes: it includes merge files, reads each into
// an array of its own and draws them side by side on the 320 x 200 x 256 screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class BasicDialect { qb64, freebasic };

// Writes the program for the merge files `ins` (included by the names given, which
// must hold no control character and not the dialect's quote), with a PALETTE
// statement for each entry of `palette` that differs from the VGA default. One
// sprite stands in the middle of the screen and once more partly off it; several
// stand side by side in rows, the whole in the middle.
void writeBasicProgram(const std::vector<std::string>& ins, const std::string& out, BasicDialect dialect,
                       const std::optional<std::string>& palette);
