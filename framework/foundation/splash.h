// What the splash decides before the rest of the start-up: the board's colour and the folder mode.
#pragma once
#include <QString>
#include <cstdint>

namespace fw {

std::uint32_t BoardColourForMonth(int month);
int DevFolderModeFor(const QString& programFolder);

}  // namespace fw
