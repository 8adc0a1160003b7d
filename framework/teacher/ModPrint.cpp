/*
 * Keeps one process-wide ModPrintState behind ModPrint() and stores the worksheet table as one
 * flat row-major vector with a bounds guard; whole() turns a numeric setting into a clamped 16-bit
 * integer.
 */
#include "framework/teacher/ModPrint.h"

#include "platform/text.h"

#include <cmath>
#include <memory>

namespace teacher {

namespace {
std::unique_ptr<ModPrintState>& holder() {
    // Created on first use and kept until exit; resetModPrint assigns into this object rather than
    // replacing it.
    static std::unique_ptr<ModPrintState> s = std::make_unique<ModPrintState>();
    return s;
}
}  // namespace

ModPrintState& ModPrint() { return *holder(); }
void resetModPrint() { *holder() = ModPrintState(); }   // in place: references stay good

QString& ModPrintState::PrintTable(int row, int col) {
    // Out-of-range writes land in scratch_, which is emptied on every such call, so they never
    // reach the table.
    if (row < 0 || row > PrintTableRows || col < 0 || col > PrintTableCols) {
        scratch_.clear();
        return scratch_;
    }
    // Row 2, column 3 lands at 2 * 101 + 3 = 205.
    return table_[std::size_t(row) * (PrintTableCols + 1) + col];
}

QString ModPrintState::cell(int row, int col) const {
    if (row < 0 || row > PrintTableRows || col < 0 || col > PrintTableCols) return QString();
    return table_[std::size_t(row) * (PrintTableCols + 1) + col];
}

double num(const QString& v) { return plat::Val(v); }

int whole(double v) {
    // 2.5 gives 2 and 3.5 gives 4; 40000 clamps to 32767.
    const double r = std::nearbyint(v);   // the default rounding mode: half to even
    if (r > 32767) return 32767;
    if (r < -32768) return -32768;
    return int(r);
}

}  // namespace teacher
