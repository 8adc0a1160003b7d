#include "framework/foundation/criteria.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"

#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

namespace fw {

QString CriteriaFilePath() { return DataFilePath(QStringLiteral("タイム回数データ"), QStringLiteral(".txt")); }

const QStringList& CriteriaColumnNames() {
    static const QStringList names{QStringLiteral("目標Time"), QStringLiteral("最低Time"), QStringLiteral("ｸﾘｱﾎﾟｲﾝﾄ"),
                                   QStringLiteral("ｸﾘｱ回数"),  QStringLiteral("ﾎﾟｲﾝﾄ倍率"), QStringLiteral("禁回"),
                                   QStringLiteral("禁点"),     QStringLiteral("判期間"),   QStringLiteral("禁期間"),
                                   QString(),                  QString(),                  QString()};
    return names;
}

CriteriaLines ReadCriteriaLines(plat::ItemReader& r, int rowLimit) {
    CriteriaLines read;
    while (int(read.rows.size()) < rowLimit && !r.atEnd()) {
        const int line = r.lineNumber();
        QStringList items = r.nextLine();
        // A line of blanks only; blank lines at the end are never reached (atEnd).
        if (items.size() == 1 && items[0].isEmpty()) {
            read.emptyLines << line;
            continue;
        }
        const qsizetype held = items.size();
        items.resize(CriteriaItems);
        read.rows.push_back({items, line, held});
        read.lastLine = line;
    }
    return read;
}

CriteriaLines ReadCriteriaFile(const QString& storedPath) {
    plat::ItemReader r;
    OpenStartupFile(r, storedPath);
    auto& c = S().criteria;
    // Rows 0..35 only: lines beyond the last level are not read.
    CriteriaLines read = ReadCriteriaLines(r, MaxLevel + 1);
    // A level without a line has no criteria, whatever an earlier file gave it.
    const QStringList none(CriteriaItems, QString());
    for (int row = 0; row <= MaxLevel; ++row) {
        const QStringList& items = row < int(read.rows.size()) ? read.rows[std::size_t(row)].items : none;
        c.RowTexts[row] = row < int(read.rows.size()) ? items : QStringList();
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
    return read;
}

std::optional<CriteriaRange> CriteriaColumnRange(int column) {
    constexpr double lowest32 = std::numeric_limits<std::int32_t>::min();
    constexpr double highest32 = std::numeric_limits<std::int32_t>::max();
    switch (column) {
    case 1:
    case 3: return CriteriaRange{lowest32, highest32};
    // A pass-line time of 0 or below starts no run, whatever its size.
    case 2: return CriteriaRange{lowest32, double(MaxPassLineTime), true};
    case 4: return CriteriaRange{-32768, 32767};
    case 5: return CriteriaRange{-double(FLT_MAX), double(FLT_MAX)};
    default: return std::nullopt;
    }
}

bool CriteriaItemOverflows(int column, const QString& item) {
    const auto range = CriteriaColumnRange(column);
    if (!range) return false;
    double v = plat::Val(item);
    // The whole-number columns are read rounded.
    if (column != 5) v = std::nearbyint(v);
    return !(v >= range->lowest && v <= range->highest);
}

namespace {

// A number as the criteria editor writes one, or as a teacher would type it: a sign, digits with one
// point, an exponent; "&H" hex and "&O" octal as the reader takes them.
bool WholeItemIsNumber(const QString& item) {
    static const QRegularExpression number(QStringLiteral(
        "^(?:[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?|&[Hh][0-9A-Fa-f]+|&[Oo][0-7]+)$"));
    return number.match(item.trimmed()).hasMatch();
}

// Findings under their heading, named as far as the note has room (ten in all its sections, so that
// it fits the screen), then counted.
QString Section(const QString& heading, const QStringList& findings, qsizetype& room) {
    if (findings.isEmpty()) return {};
    auto note = NameTenThenCount(findings, room);
    room -= note.named.size();
    if (note.more > 0)
        note.named << (note.named.isEmpty() ? QStringLiteral("%1か所あります。") : QStringLiteral("ほかに%1か所あります。"))
                          .arg(note.more);
    return heading + QStringLiteral("\r\n") + note.named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList LineFaults(const CriteriaLines& read, int levels) {
    // In the order of the file: the empty lines among the rows' lines.
    std::vector<std::pair<int, QString>> found;
    for (int line : read.emptyLines) found.push_back({line, QStringLiteral("%1行目は空の行です。飛ばして読みました。").arg(line)});
    for (std::size_t row = 0; row < read.rows.size(); ++row) {
        const CriteriaLine& l = read.rows[row];
        if (l.itemsHeld == CriteriaItems) continue;
        const QString which = row == 0 ? QStringLiteral("見出し") : QStringLiteral("レベル%1").arg(row);
        QString text = QStringLiteral("%1行目（%2）は項目が%3個です（%4個のはずです）。")
                           .arg(l.line)
                           .arg(which)
                           .arg(l.itemsHeld)
                           .arg(CriteriaItems);
        if (l.itemsHeld > CriteriaItems) text += QStringLiteral("%1番目からは読んでいません。").arg(CriteriaItems + 1);
        else if (l.itemsHeld == CriteriaItems - 1) text += QStringLiteral("%1番目を空と読みました。").arg(CriteriaItems);
        else text += QStringLiteral("%1～%2番目を空と読みました。").arg(l.itemsHeld + 1).arg(CriteriaItems);
        found.push_back({l.line, text});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& f : found) out << f.second;
    // Levels past the last line: one finding for all of them.
    const int lastLevel = int(read.rows.size()) - 1;
    if (levels > 0 && lastLevel < std::min(levels, MaxLevel)) {
        const int from = std::max(1, lastLevel + 1), to = std::min(levels, MaxLevel);
        const QString which = from == to ? QStringLiteral("レベル%1").arg(from)
                                         : QStringLiteral("レベル%1～%2").arg(from).arg(to);
        out << QStringLiteral("%1の行がありません（%2行目で終わっています）。").arg(which).arg(read.lastLine);
    }
    return out;
}

// What the readers take for an item of columns 1..4 (col from 0): its whole number, within the 16
// bits for ｸﾘｱ回数.
QString WholeTaken(int col, const QString& item) {
    std::int32_t whole = WholeNumber(item);
    if (col == 3) whole = std::clamp<std::int32_t>(whole, -32768, 32767);
    return QString::number(whole);
}

QStringList Typos(const CriteriaLines& read) {
    // The columns the level's readers take as numbers.
    constexpr int NumberColumns = 9;
    QStringList found;
    for (std::size_t row = 1; row < read.rows.size(); ++row) {
        const CriteriaLine& l = read.rows[row];
        for (int col = 0; col < NumberColumns; ++col) {
            const QString& item = l.items[col];
            if (item.trimmed().isEmpty() || WholeItemIsNumber(item)) continue;
            // What the readers take: whole numbers for the first four columns, the leading number for
            // the rest.
            const QString taken = col < 4 ? WholeTaken(col, item) : QString::number(plat::Val(item));
            found << QStringLiteral("%1行目（レベル%2）の%3番目「%4」：「%5」を%6と読みました。")
                         .arg(l.line)
                         .arg(row)
                         .arg(col + 1)
                         .arg(CriteriaColumnNames()[col], ItemInNote(item), taken);
        }
    }
    return found;
}

QStringList Overflows(const CriteriaLines& read) {
    QStringList found;
    for (std::size_t row = 1; row < read.rows.size(); ++row) {
        const CriteriaLine& l = read.rows[row];
        for (int col = 0; col < 5; ++col) {
            const QString& item = l.items[col];
            if (!CriteriaItemOverflows(col + 1, item)) continue;
            const QString where = QStringLiteral("%1行目（レベル%2）の%3番目「%4」：")
                                      .arg(l.line)
                                      .arg(row)
                                      .arg(col + 1)
                                      .arg(CriteriaColumnNames()[col]);
            if (CriteriaColumnRange(col + 1)->timeLimit && WholeNumber(item) > 0) {
                found << where + QStringLiteral("「%1」の５倍が時間切れの秒数に収まらないので、時間切れを%2秒としました。")
                                     .arg(ItemInNote(item))
                                     .arg(RunTimeLimitSeconds(WholeNumber(item)));
                continue;
            }
            // A typo is told once, among the typos, with what was read.
            if (!WholeItemIsNumber(item)) continue;
            const QString taken = col < 4 ? WholeTaken(col, item) : QStringLiteral("0");
            found << where + QStringLiteral("「%1」は大きすぎるので%2と読みました。").arg(ItemInNote(item), taken);
        }
    }
    return found;
}

}  // namespace

QString CriteriaNoteText(const CriteriaLines& read, int levels, const QString& nativePath) {
    qsizetype room = 10;
    QString note = Section(QStringLiteral("タイム回数データ.txtの行が正しくありません。1行を1つのレベルとして読んでいます。"),
                           LineFaults(read, levels), room);
    note += Section(QStringLiteral("タイム回数データ.txtに数として読めない文字があります。頭の数だけを読んでいます。"),
                    Typos(read), room);
    note += Section(QStringLiteral("タイム回数データ.txtに大きすぎる数があります。"), Overflows(read), room);
    return note.isEmpty() ? QString() : note + nativePath;
}

void LoadCriteriaAtStart() {
    const CriteriaLines read = ReadCriteriaFile(CriteriaFilePath());
    // A letter typed for a digit ("4O"), an empty line or a line short of an item changes a level's
    // targets without a word: the teacher is told once, at start, where it is and what was read.
    const QString note = CriteriaNoteText(read, program().Levels, plat::resolve(CriteriaFilePath()));
    if (!note.isEmpty()) plat::msgBox(note, QStringLiteral("注意"));
}

}  // namespace fw
