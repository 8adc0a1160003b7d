/*
 * Maps a month to the board's colour in three-month bands, and sets the folder mode to 1 only for
 * a path containing "KX2207" without "TRELLIS".
 */
#include "framework/foundation/splash.h"

namespace fw {

std::uint32_t BoardColourForMonth(int month) {
    if (month <= 2) return 0x80FF;
    if (month <= 5) return 0xC0FFC0;
    if (month <= 8) return 0xC0C000;
    if (month <= 11) return 0x40C0;
    // Month 12 and any later value take the same colour as months 3 to 5.
    return 0xC0FFC0;
}

int DevFolderModeFor(const QString& programFolder) {
    return programFolder.contains(QStringLiteral("KX2207")) && !programFolder.contains(QStringLiteral("TRELLIS"))
               ? 1
               : 0;
}

}  // namespace fw
