#include "framework/foundation/criteria.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/state.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fw {

QString CriteriaFilePath() { return DataFilePath(QStringLiteral("タイム回数データ"), QStringLiteral(".txt")); }

std::vector<QStringList> ReadCriteriaItems(plat::ItemReader& r, int rowLimit) {
    std::vector<QStringList> rows;
    // Items run on across lines: a short line takes its missing items from the next one.
    while (int(rows.size()) < rowLimit && !r.atEnd()) {
        QStringList items;
        for (int col = 0; col < CriteriaItems; ++col) items << r.nextText();
        rows.push_back(items);
    }
    return rows;
}

void ReadCriteriaFile(const QString& storedPath) {
    plat::ItemReader r;
    OpenStartupFile(r, storedPath);
    auto& c = S().criteria;
    // Rows 0..35 only: lines beyond the last level are not read.
    const std::vector<QStringList> rows = ReadCriteriaItems(r, MaxLevel + 1);
    for (int row = 0; row < int(rows.size()); ++row) {
        const QStringList& items = rows[std::size_t(row)];
        c.RowTexts[row] = items;
        c.PassTime[row] = WholeNumber(items[0]);
        c.PassLineTime[row] = WholeNumber(items[1]);
        c.ClearPoints[row] = WholeNumber(items[2]);
        c.ClearRuns[row] = std::clamp<std::int32_t>(WholeNumber(items[3]), -32768, 32767);
        const double f = plat::Val(items[4]);
        c.PointFactor[row] = std::fabs(f) <= double(std::numeric_limits<float>::max()) ? float(f) : 0.0f;
        c.OverpracticeRunLimit[row] = items[5];
        c.OverpracticePointLimit[row] = items[6];
        c.RecentDays[row] = items[7];
        c.OverpracticeDays[row] = items[8];
        c.CriteriaSpare10[row] = items[9];
        c.CriteriaSpare11[row] = items[10];
        c.CriteriaSpare12[row] = items[11];
    }
}

}  // namespace fw
