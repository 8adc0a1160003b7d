#include "framework/board/rankings.h"

#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include <algorithm>
#include <vector>

namespace board {
namespace {

constexpr std::int32_t NoResult = 99999;
constexpr std::int32_t FailedBest = 99998;
const QString Mine = QStringLiteral("●");

// Blanks in front, then the last n characters: a longer number loses its leading digits.
QString rightIn(const QString& s, int blanks, int n) { return (QString(blanks, u' ') + s).right(n); }

// Keys of any size ranked into small whole numbers that keep their order and their ties, so that the
// shared merge sort orders them exactly as it would the keys themselves.
std::vector<std::int32_t> ordinals(const std::vector<std::int64_t>& keys, int n) {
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
    const QString s = u' ' + QString::number(place);
    return style == RankRowStyle::Board ? s.right(2) : rightIn(s, 3, 3);
}

QString RankNameField(const QString& rosterName) {
    return (fw::TrimTrailingBlanks(rosterName) + QString(6, QChar(0x3000))).left(5);
}

QString RankValueField(std::int64_t value) { return rightIn(u' ' + QString::number(value), 4, 6); }
QString RankTodayField(std::int64_t todayPoints) { return rightIn(QString::number(todayPoints), 4, 3); }
QString RankTotalField(std::int64_t totalPoints) { return rightIn(QString::number(totalPoints), 4, 5); }

std::int64_t PointsRankKey(int pointsOrder, std::int64_t totalPoints, std::int64_t todayPoints) {
    // Worked out wide: a large total must not wrap the key round to the top of the ranking.
    if (pointsOrder == 2) return 1000000 - 1000 * todayPoints - totalPoints;
    return 1000000 - 1000 * totalPoints - todayPoints;
}

namespace {

// The ranking's rows in ranked order, and the place of each row.
QStringList rankRows(int level, int kind, int pointsOrder, const QString& gradeFilter, RankRowStyle style,
                     std::vector<int>& places) {
    auto& st = fw::S();
    auto& b = st.board;
    const auto& ro = st.roster;
    const auto& stats = st.stats;
    if (kind == 0) kind = 1;
    if (pointsOrder == 0) pointsOrder = 1;

    const int n = std::clamp(ro.PupilCount, 0, std::max(0, int(ro.RosterRowToId.size()) - 1));
    b.RankCount = n;
    b.RankKeys.assign(std::size_t(n) + 1, 0);
    b.RankPupilsSorted.assign(std::size_t(n) + 1, 0);
    if (b.RankNames.size() < std::size_t(fw::MaxPupil + 1)) b.RankNames.resize(fw::MaxPupil + 1);
    if (level < 1 || level > fw::MaxLevel) return {};

    for (int r = 1; r <= n; ++r) {
        const int p = std::clamp(ro.RosterRowToId[std::size_t(r)], 0, fw::MaxPupil);
        b.RankKeys[std::size_t(r)] = st.records.BestTimes(level, p);
        b.RankNames[std::size_t(p)] = ro.RosterNames[std::size_t(p)];
        b.RankPupilsSorted[std::size_t(r)] = p;
    }

    const bool timed = st.identity.LevelKind[std::size_t(level)] == 1;
    if (kind == 1) {
        if (timed) {
            fw::MergeSortByKey(n, b.RankKeys, b.RankPupilsSorted);
        } else {
            // A score: the highest first, pupils without one last.
            for (int r = 1; r <= n; ++r) {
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
            keys[std::size_t(r)] = PointsRankKey(pointsOrder, stats.TotalPoints(level, p), stats.TodayPoints(level, p));
        }
        std::vector<std::int32_t> order = ordinals(keys, n);
        fw::MergeSortByKey(n, order, b.RankPupilsSorted);
    }

    const auto firstFigure = [&](int p) {
        return pointsOrder == 2 ? stats.TodayPoints(level, p) : stats.TotalPoints(level, p);
    };
    const int me = st.pupil.CurrentPupil;
    QStringList rows;
    places.clear();
    int place = 0;
    for (int r = 1; r <= n; ++r) {
        const int p = b.RankPupilsSorted[std::size_t(r)];
        if (r == 1) {
            place = 1;
        } else {
            const int before = b.RankPupilsSorted[std::size_t(r) - 1];
            const bool tie = kind == 1 ? b.RankKeys[std::size_t(r)] == b.RankKeys[std::size_t(r) - 1]
                                       : firstFigure(p) == firstFigure(before);
            if (!tie) place = r;
        }
        const int grade = fw::SchoolGrade(ro.SchoolYear, ro.RosterBirthYears[std::size_t(p)]);
        if (fw::GradeInSelectedGroup(grade, gradeFilter).value_or(0) != 1) continue;
        if (kind != 1 && pointsOrder == 2 && stats.TodayPoints(level, p) == 0) continue;

        places.push_back(place);
        const QString mark = p == me ? Mine : fw::GradeMark(grade);
        const QString end = p == me ? Mine : QStringLiteral("　");
        const QString name = RankNameField(b.RankNames[std::size_t(p)]);
        if (kind == 1) {
            const std::int32_t key = b.RankKeys[std::size_t(r)];
            if (key == NoResult || (!timed && key == -NoResult)) {
                const QString dashes = style == RankRowStyle::Board ? QStringLiteral("--") : QStringLiteral("---");
                rows << dashes + mark + name + QStringLiteral("------ ") + end;
            } else if (key == FailedBest) {
                rows << RankPlaceField(place, style) + mark + name + QStringLiteral("*失敗* ") + end;
            } else {
                rows << RankPlaceField(place, style) + mark + name + RankValueField(key) + u' ' + end;
            }
        } else {
            rows << RankPlaceField(place, style) + mark + name + RankTodayField(stats.TodayPoints(level, p)) + u'/' +
                        RankTotalField(stats.TotalPoints(level, p));
        }
    }
    return rows;
}

}  // namespace

QStringList RankingRows(int level, int kind, int pointsOrder, const QString& gradeFilter, RankRowStyle style) {
    std::vector<int> places;
    return rankRows(level, kind, pointsOrder, gradeFilter, style, places);
}

QStringList BoardRankingRows(int level, int kind, int pointsOrder, const QString& gradeFilter) {
    std::vector<int> places;
    QStringList rows = rankRows(level, kind, pointsOrder, gradeFilter, RankRowStyle::Board, places);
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
