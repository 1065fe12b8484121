// X11 errors that SDL's own event wait can cause and that must not end the program.
#pragma once

// Installs an X error handler (before SDL opens its X connections) that lets one
// harmless error pass and hands every other to the handler that was there before.
void tolerateStaleWakeUps();
