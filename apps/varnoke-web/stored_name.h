// The name a file added to the page is stored under (webStoredName, which the page
// calls), by the program's rules for a typed name.
#pragma once

// Hands the page the numbers by which webStoredName tells its refusals apart.
void tellPageStoredNameRefusals();
