/*
 * Reads, writes and checks the criteria file, and builds the result histograms shown beside the
 * grid. Rows are read with fw's line reader and written back as comma-joined CP932 lines with no
 * quoting. The checks refuse any text that could not be read back as written. For the histograms,
 * ComputeDistribution groups result seconds per level into 10-second classes, once for every
 * record and once for each pupil's smallest result. lines() then draws each class as a row of
 * stars, scaled so that the fullest class gets about ten.
 */
#include "framework/teacher/criteriaedit.h"

#include "framework/foundation/criteria.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace teacher {

QStringList CriteriaHeaderTexts() {
    return QStringList{QStringLiteral("レベル")} + fw::CriteriaColumnNames();
}

std::optional<std::vector<QStringList>> ReadCriteriaRows(const QString& path) {
    plat::ItemReader r;
    if (!r.open(path)) return std::nullopt;
    const fw::CriteriaLines read = fw::ReadCriteriaLines(r, std::numeric_limits<int>::max());
    std::vector<QStringList> rows;
    // Row 0 of the read is the file's own header line; the editor supplies its own header from
    // CriteriaHeaderTexts instead.
    for (std::size_t row = 1; row < read.rows.size(); ++row) rows.push_back(read.rows[row].items);   // past the header
    return rows;
}

QByteArray CriteriaFileBytes(const QStringList& header12, const std::vector<QStringList>& rows) {
    // Items are joined as they are, so a comma, quote or line end inside an item would break the
    // line; CheckCriteriaCharacters refuses those characters.
    QStringList lines{header12.join(u',')};
    for (const QStringList& row : rows) lines << row.join(u',');
    return plat::joinLinesCp932(lines);
}

namespace {

// A column as a message names it: its heading, or its number where it has none.
QString columnName(int column) {
    // value() gives an empty string past the end of the list, so such columns are named by their
    // number.
    const QString name = CriteriaHeaderTexts().value(column);
    return name.isEmpty() ? QStringLiteral("%1列目").arg(column) : name;
}

// The first character the file's code page cannot hold; empty when there is none.
QString firstUnwritable(const QString& text) {
    // The whole text is tested first; the scan for the failing character runs only when that test
    // fails.
    if (plat::fitsCp932(text)) return {};
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is tested as one character, so it is reported whole rather than as half
        // of a pair. A high surrogate at the very end is tested alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString c = text.mid(i, n);
        if (!plat::fitsCp932(c)) return c;
        i += n;
    }
    // Reached only when every piece fits alone but the whole text does not; the whole text is then
    // reported.
    return text;
}

}  // namespace

QString CheckCriteriaCharacters(int row, int column, const QString& text) {
    const QString where = QStringLiteral("レベル%1の%2").arg(row).arg(columnName(column));
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n'))
        return where + QStringLiteral("に「,」や「\"」は使えません。");
    // Written as "?" it would be saved as another text without a word.
    const QString c = firstUnwritable(text);
    if (c.isEmpty()) return QString();
    // U+FFFD is what a failed decode leaves behind, so it gets its own message asking for the text
    // to be typed again.
    if (c == QString(QChar::ReplacementCharacter))
        return where + QStringLiteral("に、ファイルから読めなかった文字があります。入れ直してください。");
    return where + QStringLiteral("の「%1」はファイルに書けない文字です。").arg(c);
}

QString CheckCriteriaCell(int row, int column, const QString& text) {
    if (QString why = CheckCriteriaCharacters(row, column, text); !why.isEmpty()) return why;
    // Row 0 holds the headings and blank cells are allowed, so both get only the character checks
    // above.
    if (row < 1 || text.trimmed().isEmpty()) return QString();
    // Columns 1..9 are read as numbers by the statistics and the board; a text there counts as 0.
    if (column >= 1 && column <= 9) {
        bool ok = false;
        // The text is trimmed, so " 12 " passes; "inf" and "nan" parse but are refused by the
        // finiteness test.
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return QStringLiteral("レベル%1の%2には数を入れてください。").arg(row).arg(columnName(column));
    }
    if (fw::CriteriaItemOverflows(column, text)) {
        const fw::CriteriaRange range = *fw::CriteriaColumnRange(column);
        QString why = QStringLiteral("レベル%1の%2「%3」は大きすぎます。").arg(row).arg(columnName(column), text.trimmed());
        // A time-limit column states only its top, since five times the value becomes the
        // time-out. Column 5 gets no range sentence. Every other column states both ends.
        if (range.timeLimit)
            why += QStringLiteral("この５倍が時間切れの秒数になるので、%1までにしてください。").arg(qint64(range.highest));
        else if (column != 5)
            why += QStringLiteral("%1から%2までの数にしてください。").arg(qint64(range.lowest)).arg(qint64(range.highest));
        return why;
    }
    return QString();
}

QString ColumnHelp(int column, bool reworded) {
    // The reworded help replaces only columns 2..4; every other column falls through to the
    // standard text below.
    if (reworded) {
        switch (column) {
        case 2: return QStringLiteral("合格最低ラインタイム\n  この５倍が時間切れになります");
        case 3: return QStringLiteral("目標ポイント\n　　 目標ポイント");
        case 4: return QStringLiteral("目標回数\n　　 目標回数");
        default: break;
        }
    }
    switch (column) {
    case 1: return QStringLiteral("合格基準タイム\n　大部分の人ががんばったら出せそうなタイムにしてください");
    case 2:
        return QStringLiteral("合格最低ラインタイム\n  合格基準タイムの２～５割増しにしてください この５倍が時間切れになります");
    case 3: return QStringLiteral("クリアポイント\n　　 次のレベルへ進むことができるようになるためのポイント");
    case 4: return QStringLiteral("クリア回数\n　　 次のレベルへ進むことができるようになるための回数");
    case 5:
        return QStringLiteral(
            "ポイント倍率\n  ポイントを何倍にして加算するか\n  むずかしいレベルや生徒のいやがるレベルは高くしてください");
    case 6: return QStringLiteral("やりすぎ禁止回数\n  何回やったらやりすぎ禁止にするか\n  ");
    case 7: return QStringLiteral("やりすぎ禁止ポイント\n  何ポイントとったらやりすぎ禁止にするか\n ");
    case 8: return QStringLiteral("合格判定をする日数\n　何日前からのポイントを有効にするか");
    case 9: return QStringLiteral("やりすぎ判定をする日数\n　何日前からのポイントを有効にするか");
    default: return QString();
    }
}

namespace {
int classOf(std::int32_t seconds, int cap) {
    // Negative seconds go to class 0. 57 s gives class 5; 1234 s gives 123, capped to 100 for all
    // results or 30 for best results.
    const std::int64_t b = seconds < 0 ? 0 : std::int64_t(seconds) / 10;
    return int(std::min<std::int64_t>(b, cap));
}

QStringList lines(const std::array<std::int64_t, HistogramClasses + 1>& classes, const QString& headingStart,
                  const QString& headingEnd) {
    const std::int64_t max = *std::max_element(classes.begin(), classes.end());
    // The unit is a tenth of the largest class, at least 1, and stars round half up. With a
    // largest class of 47 the unit is 4: a class of 10 gets floor(2.5 + 0.5) = 3 stars, and the
    // class of 47 gets 12.
    std::int64_t unit = max / 10;
    if (unit == 0) unit = 1;
    QStringList out{headingStart + QStringLiteral("（★=") + QString::number(unit) + QStringLiteral("）") + headingEnd};
    for (int b = 0; b <= HistogramClasses; ++b) {
        const auto stars = std::int64_t(std::floor(double(classes[b]) / double(unit) + 0.5));
        // Each line is the class's lower bound in seconds, right-justified to 4 places: class 3
        // starts "  30～". Best lists also print all 101 lines, and classes past 30 stay empty
        // there.
        out << QString::number(10 * b).rightJustified(4, u' ') + QStringLiteral("～") +
                   QString(qsizetype(stars), QChar(0x2605));
    }
    return out;
}
}  // namespace

Distribution ComputeDistribution(const std::vector<NumberedRecord>& records) {
    Distribution d;
    std::map<std::pair<int, int>, std::int32_t> best;   // (level, pupil) -> smallest result
    for (const NumberedRecord& nr : records) {
        const fw::ResultRecord& r = nr.record;
        // Level 0 is no run; levels past the tables have no place to count in.
        if (r.Level < 1 || r.Level > HistogramLevels) continue;
        ++d.LevelRecordCounts[r.Level];
        // Every record counts in AllResultClasses; best keeps one minimum per (level, pupil).
        ++d.AllResultClasses[r.Level][classOf(r.ResultSeconds, 100)];
        // The first result for a pair is stored; later results for the same pair can only lower
        // it.
        auto [it, fresh] = best.try_emplace({r.Level, r.PupilNumber}, r.ResultSeconds);
        if (!fresh) it->second = std::min(it->second, r.ResultSeconds);
    }
    // Counted only after all records are seen, so each pupil adds exactly one to each level they
    // ran.
    for (const auto& [key, seconds] : best) ++d.BestResultClasses[key.first][classOf(seconds, 30)];
    return d;
}

QStringList AllResultLines(const Distribution& d, int level) {
    // Shared empty classes for a level outside the tables.
    static const std::array<std::int64_t, HistogramClasses + 1> none{};
    // A level outside 0..50 gets count 0 and an empty list instead of reading past the arrays.
    // Level 0 is in range, but ComputeDistribution never fills it.
    const bool fits = level >= 0 && level <= HistogramLevels;
    const QString head = QStringLiteral("レベル") + QString::number(level) + QStringLiteral(" 今まで") +
                         QString::number(fits ? d.LevelRecordCounts[level] : 0) + QStringLiteral("回  ");
    return lines(fits ? d.AllResultClasses[level] : none, head, QString());
}

QStringList BestResultLines(const Distribution& d, int level) {
    static const std::array<std::int64_t, HistogramClasses + 1> none{};
    const bool fits = level >= 0 && level <= HistogramLevels;
    return lines(fits ? d.BestResultClasses[level] : none, QStringLiteral("レベル") + QString::number(level) + u' ',
                 QString());
}

}  // namespace teacher
