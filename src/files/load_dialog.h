// The load dialog (F3): file name, placement and loading into the grid.
#pragma once

void runLoadDialog();
