// Start-up: reading the path file, the common settings, the program's identity, the criteria file and
// the sound list, then the sign-in screen.
#pragma once

namespace fw {

// Reads the path file, the common settings, the program's identity, the criteria file and the sound
// list. A missing file ends the program with a message naming it; nothing is written.
void LoadStartupData();
void ContinueStartup();                 // LoadStartupData, then shows "namesel"

}  // namespace fw
