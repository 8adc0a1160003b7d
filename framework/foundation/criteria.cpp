#include "framework/foundation/criteria.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include "platform/text.h"

#include <QRegularExpression>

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

int ReadCriteriaFile(const QString& storedPath) {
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
    return int(rows.size());
}

namespace {

// A number as the criteria editor writes one, or as a teacher would type it: a sign, digits with one
// point, an exponent; "&H" hex and "&O" octal as the reader takes them.
bool WholeItemIsNumber(const QString& item) {
    static const QRegularExpression number(QStringLiteral(
        "^(?:[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    return number.match(item.trimmed()).hasMatch();
}

}  // namespace

QString CriteriaTyposText(const std::vector<QStringList>& rows, const QString& nativePath) {
    // The columns the level's readers take as numbers, by the names the editor shows.
    static const char* const names[] = {"目標Time", "最低Time", "ｸﾘｱﾎﾟｲﾝﾄ", "ｸﾘｱ回数", "ﾎﾟｲﾝﾄ倍率",
                                        "禁回",     "禁点",     "判期間",   "禁期間"};
    QStringList found;
    for (std::size_t row = 1; row < rows.size(); ++row) {
        for (int col = 0; col < int(std::size(names)) && col < rows[row].size(); ++col) {
            const QString& item = rows[row][col];
            if (item.trimmed().isEmpty() || WholeItemIsNumber(item)) continue;
            // What the readers take: whole numbers for the first four columns, the leading number for
            // the rest.
            std::int32_t whole = WholeNumber(item);
            if (col == 3) whole = std::clamp<std::int32_t>(whole, -32768, 32767);
            const QString read = col < 4 ? QString::number(whole) : QString::number(plat::Val(item));
            found << QStringLiteral("%1行目（レベル%2）の%3番目「%4」：「%5」を%6と読みました。")
                         .arg(row + 1)
                         .arg(row)
                         .arg(col + 1)
                         .arg(QString::fromUtf8(names[col]), item, read);
        }
    }
    if (found.isEmpty()) return {};
    auto note = NameTenThenCount(found);
    if (note.more > 0) note.named << QStringLiteral("ほかに%1か所あります。").arg(note.more);
    return QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。\r\n") +
           note.named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + nativePath;
}

}  // namespace fw
