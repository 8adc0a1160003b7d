/*
 * Builds the text rows of a level's ranking from the shared roster, best-time and points tables.
 * rankRows fills the board's 1-based rank arrays, sorts the pupils by time, score or points, gives
 * tied pupils one place, then drops filtered pupils and writes one fixed-width row each.
 * RankingRows returns the rows as ranked; BoardRankingRows also sorts each run of one place by its
 * text.
 */
#include "framework/board/rankings.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include <algorithm>
#include <vector>

namespace board {
namespace {

// A best-time key of NoResult shows as dashes, FailedBest as "*失敗*". Being the largest keys, both
// sort after every real time in a timed ranking.
constexpr std::int32_t NoResult = 99999;
constexpr std::int32_t FailedBest = 99998;
const QString Mine = QStringLiteral("●");

// The name's five characters: blanks off its end, then cut or padded with full-width blanks.
void appendNameField(QString& out, const QString& rosterName) {
    const qsizetype n = std::min<qsizetype>(fw::LengthWithoutTrailingBlanks(rosterName), 5);
    out.append(rosterName.constData(), n);
    for (qsizetype i = n; i < 5; ++i) out += QChar(0x3000);
}

void appendPlaceField(QString& out, int place, RankRowStyle style) {
    if (style == RankRowStyle::Board) fw::AppendRightAligned(out, place, 1, 2);
    else fw::AppendRightAligned(out, place, 4, 3);
}

// Keys of any size ranked into small whole numbers that keep their order and their ties, so that the
// shared merge sort orders them exactly as it would the keys themselves.
std::vector<std::int32_t> ordinals(const std::vector<std::int64_t>& keys, int n) {
    // Keys sit at 1..n as in the board's arrays, and slot 0 stays 0. Example: keys 5000000000, -3,
    // 5000000000 give distinct -3, 5000000000 and ordinals 1, 0, 1.
    std::vector<std::int64_t> distinct(keys.begin() + 1, keys.begin() + 1 + n);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<std::int32_t> out(std::size_t(n) + 1, 0);
    for (int r = 1; r <= n; ++r)
        out[std::size_t(r)] =
            std::int32_t(std::lower_bound(distinct.begin(), distinct.end(), keys[std::size_t(r)]) - distinct.begin());
    return out;
}

}  // namespace

QString RankPlaceField(int place, RankRowStyle style) {
    QString out;
    appendPlaceField(out, place, style);
    return out;
}

QString RankNameField(const QString& rosterName) {
    QString out;
    appendNameField(out, rosterName);
    return out;
}

QString RankValueField(std::int64_t value) { return fw::RightAligned(value, 5, 6); }
QString RankTodayField(std::int64_t todayPoints) { return fw::RightAligned(todayPoints, 4, 3); }
QString RankTotalField(std::int64_t totalPoints) { return fw::RightAligned(totalPoints, 4, 5); }

std::int64_t PointsRankKey(fw::PointsOrder order, std::int64_t totalPoints, std::int64_t todayPoints) {
    // Worked out wide: a large total must not wrap the key round to the top of the ranking.
    if (order == fw::PointsOrder::Today) return 1000000 - 1000 * todayPoints - totalPoints;
    return 1000000 - 1000 * totalPoints - todayPoints;
}

namespace {

// The ranking's rows in ranked order, and the place and the pupil of each row.
QStringList rankRows(int level, fw::RankValueKind kind, fw::PointsOrder order, const QString& gradeFilter,
                     RankRowStyle style, std::vector<int>& places, std::vector<int>* pupils = nullptr) {
    if (pupils) pupils->clear();
    auto& st = fw::S();
    auto& b = st.board;
    const auto& ro = st.roster;
    const auto& stats = st.stats;
    const bool byTime = kind == fw::RankValueKind::Time;
    const bool byToday = order == fw::PointsOrder::Today;

    // n is held within RosterRowToId so row r never reads past it, and a negative pupil count
    // gives an empty ranking.
    const int n = std::clamp(ro.PupilCount, 0, std::max(0, int(ro.RosterRowToId.size()) - 1));
    b.RankCount = n;
    b.RankKeys.assign(std::size_t(n) + 1, 0);
    b.RankPupilsSorted.assign(std::size_t(n) + 1, 0);
    if (b.RankNames.size() < std::size_t(fw::MaxPupil + 1)) b.RankNames.resize(fw::MaxPupil + 1);
    // The arrays are reset before this check, so an out-of-range level leaves them zeroed and
    // returns no rows.
    if (level < 1 || level > fw::MaxLevel) return {};

    for (int r = 1; r <= n; ++r) {
        const int p = std::clamp(ro.RosterRowToId[std::size_t(r)], 0, fw::MaxPupil);
        b.RankKeys[std::size_t(r)] = st.records.BestTimes(level, p);
        b.RankNames[std::size_t(p)] = ro.RosterNames[std::size_t(p)];
        b.RankPupilsSorted[std::size_t(r)] = p;
    }

    const bool timed = st.identity.LevelKind[std::size_t(level)] == 1;
    if (byTime) {
        if (timed) {
            fw::MergeSortByKey(n, b.RankKeys, b.RankPupilsSorted);
        } else {
            // A score: the highest first, pupils without one last.
            for (int r = 1; r <= n; ++r) {
                // Flipping through 10000 makes a higher score the smaller key: 95 becomes 9905 and
                // 80 becomes 9920. NoResult, first made -99999, becomes 109999 and sorts last.
                // After the flip back a missing score reads -NoResult.
                std::int32_t& k = b.RankKeys[std::size_t(r)];
                if (k == NoResult) k = -NoResult;
                k = 10000 - k;
            }
            fw::MergeSortByKey(n, b.RankKeys, b.RankPupilsSorted);
            for (int r = 1; r <= n; ++r) b.RankKeys[std::size_t(r)] = 10000 - b.RankKeys[std::size_t(r)];
        }
    } else {
        std::vector<std::int64_t> keys(std::size_t(n) + 1, 0);
        for (int r = 1; r <= n; ++r) {
            const int p = b.RankPupilsSorted[std::size_t(r)];
            keys[std::size_t(r)] = PointsRankKey(order, stats.TotalPoints(level, p), stats.TodayPoints(level, p));
        }
        // RankKeys keeps the best times in this branch, so the ties below are judged by the shown
        // points instead.
        std::vector<std::int32_t> order = ordinals(keys, n);
        fw::MergeSortByKey(n, order, b.RankPupilsSorted);
    }

    const auto firstFigure = [&](int p) {
        return byToday ? stats.TodayPoints(level, p) : stats.TotalPoints(level, p);
    };
    const int me = st.pupil.CurrentPupil;
    QStringList rows;
    places.clear();
    int place = 0;
    for (int r = 1; r <= n; ++r) {
        const int p = b.RankPupilsSorted[std::size_t(r)];
        // A row tied with the one before keeps its place, otherwise it takes its row number: keys
        // 40, 40, 52 give places 1, 1, 3. Places count every roster pupil before the grade filter,
        // so a filtered list can show gaps.
        if (r == 1) {
            place = 1;
        } else {
            const int before = b.RankPupilsSorted[std::size_t(r) - 1];
            // Only the first figure is compared, so equal today points with different totals share
            // a place yet stay ordered by total.
            const bool tie = byTime ? b.RankKeys[std::size_t(r)] == b.RankKeys[std::size_t(r) - 1]
                                       : firstFigure(p) == firstFigure(before);
            if (!tie) place = r;
        }
        const int grade = fw::SchoolGrade(ro.SchoolYear, ro.RosterBirthYears[std::size_t(p)]);
        // A grade the filter gives no answer for counts as not selected. The today ranking also
        // leaves out pupils with no points today.
        if (fw::GradeInSelectedGroup(grade, gradeFilter).value_or(0) != 1) continue;
        if (!byTime && byToday && stats.TodayPoints(level, p) == 0) continue;

        // places and pupils grow only for kept rows, so their entries match the returned rows one
        // for one.
        places.push_back(place);
        if (pupils) pupils->push_back(p);
        // One text per row, its fields appended in turn: a ranking makes a thousand rows a level.
        const QString mark = p == me ? Mine : fw::GradeMark(grade);
        // The own row carries ● before the name and at its end. Other rows get the grade mark and
        // a closing full-width blank.
        const QChar end = p == me ? Mine[0] : QChar(0x3000);
        QString row;
        row.reserve(24);
        if (byTime) {
            const std::int32_t key = b.RankKeys[std::size_t(r)];
            const bool none = key == NoResult || (!timed && key == -NoResult);
            if (none) row += style == RankRowStyle::Board ? QStringLiteral("--") : QStringLiteral("---");
            else appendPlaceField(row, place, style);
            row += mark;
            appendNameField(row, b.RankNames[std::size_t(p)]);
            if (none) row += QStringLiteral("------ ");
            else if (key == FailedBest) row += QStringLiteral("*失敗* ");
            else {
                fw::AppendRightAligned(row, key, 5, 6);
                row += u' ';
            }
            row += end;
        } else {
            appendPlaceField(row, place, style);
            row += mark;
            appendNameField(row, b.RankNames[std::size_t(p)]);
            fw::AppendRightAligned(row, stats.TodayPoints(level, p), 4, 3);
            row += u'/';
            fw::AppendRightAligned(row, stats.TotalPoints(level, p), 4, 5);
        }
        rows << std::move(row);
    }
    return rows;
}

}  // namespace

QStringList RankingRows(int level, fw::RankValueKind kind, fw::PointsOrder order, const QString& gradeFilter,
                        RankRowStyle style, std::vector<int>* pupils) {
    std::vector<int> places;
    return rankRows(level, kind, order, gradeFilter, style, places, pupils);
}

QStringList BoardRankingRows(int level, fw::RankValueKind kind, fw::PointsOrder order, const QString& gradeFilter) {
    std::vector<int> places;
    QStringList rows = rankRows(level, kind, order, gradeFilter, RankRowStyle::Board, places);
    // Rows of one place stand together in ranked order; among themselves they go by their text.
    for (qsizetype from = 0; from < rows.size();) {
        qsizetype to = from + 1;
        while (to < rows.size() && places[std::size_t(to)] == places[std::size_t(from)]) ++to;
        std::sort(rows.begin() + from, rows.begin() + to);
        from = to;
    }
    return rows;
}

}  // namespace board
