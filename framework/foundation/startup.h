// Start-up: the splash, the configuration files, the backdrop and the version box.
#pragma once
#include <QString>
#include <cstdint>

namespace fw {

// Reads the path file, the common settings, the program's identity, the criteria file and the sound
// list. A missing file ends the program with a message naming it; nothing is written.
void LoadStartupData();
void ContinueStartup();                 // LoadStartupData, then shows "namesel"
void ReadCriteriaFile(const QString& storedPath);   // into the per-level arrays, header in row 0
std::uint32_t BoardColourForMonth(int month);
int DevFolderModeFor(const QString& programFolder);
// Registers Firstfrm, BASEFRM and frmver with the screens.
void registerFoundationForms();
// The whole life of a program: application, its identity and forms (install), the splash, the loop.
int RunProgram(int argc, char** argv, void (*install)());

}  // namespace fw
