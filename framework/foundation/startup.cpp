#include "framework/foundation/startup.h"

namespace fw {
void LoadStartupData() {}
void ContinueStartup() {}
void ReadCriteriaFile(const QString&) {}
std::uint32_t BoardColourForMonth(int) { return 0; }
int DevFolderModeFor(const QString&) { return 0; }
void registerFoundationForms() {}
int RunProgram(int, char**, void (*)()) { return 0; }
}  // namespace fw
