#include "framework/foundation/statistics.h"

#include "framework/foundation/results.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace fw {
namespace {

constexpr std::int32_t NoValidTime = 6000;
constexpr std::int32_t MemoResults = 1000;
constexpr std::int32_t NotYet = std::numeric_limits<std::int32_t>::min();

std::int32_t clampToInt32(double v) {
    if (!(v > double(std::numeric_limits<std::int32_t>::min()))) return std::numeric_limits<std::int32_t>::min();
    if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(v);
}

// Sums saturate: a strange point factor must not wrap a pupil's total into the negative.
void addTo(std::int32_t& sum, std::int32_t v) {
    sum = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sum) + v, std::numeric_limits<std::int32_t>::min(),
                                                std::numeric_limits<std::int32_t>::max()));
}

// The number formed by the first three characters of t written in decimal (123 for 1234, -12 for -123).
std::int64_t firstThreeCharacters(std::int32_t t) {
    std::int64_t a = t < 0 ? -std::int64_t(t) : t;
    const std::int64_t limit = t < 0 ? 100 : 1000;
    while (a >= limit) a /= 10;
    return t < 0 ? -a : a;
}

bool inLevelRange(int level) { return level >= 1 && level <= MaxLevel; }

// Steps 1 to 5 of the points rule.
inline std::int32_t basePoints(std::int32_t passTime, std::int32_t result, bool wholeResultInCube) {
    if (result >= 99998) return 0;
    // Without a pass time there is nothing to measure against (and the cube would divide by zero).
    if (passTime <= 0) return 0;
    const std::int64_t P = passTime, t = result;
    if (t <= P) {
        const std::int64_t c = wholeResultInCube ? t : firstThreeCharacters(result);
        const double x = double(P - c) / double(P);
        return clampToInt32(std::floor(x * x * x * 50.0 + 5.0));
    }
    if (t < 2 * P) return 4;
    if (t < 10 * P) return 1;
    return 0;
}

inline std::int32_t applyPointFactor(float factor, std::int32_t points) {
    return clampToInt32(std::floor(double(factor * float(points))));
}

}  // namespace

std::int32_t BasePoints(std::int32_t passTime, std::int32_t result, bool wholeResultInCube) {
    return basePoints(passTime, result, wholeResultInCube);
}

std::int32_t ApplyPointFactor(float factor, std::int32_t points) { return applyPointFactor(factor, points); }

std::int32_t PointsOf(int level, std::int32_t result) {
    if (level < 0 || level > MaxLevel) return 0;
    const auto& c = S().criteria;
    return ApplyPointFactor(c.PointFactor[level], BasePoints(c.PassTime[level], result));
}

void ComputeResultStatistics() {
    auto& st = S();
    auto& s = st.stats;
    const std::array tables{&s.TotalRuns,  &s.TotalPoints,  &s.TodayRuns,        &s.TodayPoints,
                            &s.RecentRuns, &s.RecentPoints, &s.OverpracticeRuns, &s.OverpracticePoints};
    // Only the stretches the last rebuild wrote hold anything: clearing those is clearing the
    // tables, at a fraction of the cost of eight full tables.
    for (int L = 1; L <= MaxLevel; ++L) {
        if (s.StatFrom[L] > s.StatTo[L]) continue;
        for (auto* table : tables) std::fill(&(*table)(L, s.StatFrom[L]), &(*table)(L, s.StatTo[L]) + 1, 0);
    }
    s.StatFrom = emptyPupilRange();
    s.StatTo = {};

    LoadResultRecords();

    // Per level once, not per record: the windows' first days and the rule's inputs.
    const double today = plat::oaToday();
    const auto& cr = st.criteria;
    LevelArray<double> recentAfter{}, overAfter{};
    LevelArray<bool> recentOn{}, overOn{};
    for (int L = 1; L <= MaxLevel; ++L) {
        const double rd = plat::Val(cr.RecentDays[L]);
        const double od = plat::Val(cr.OverpracticeDays[L]);
        recentOn[L] = rd > 0;   // a window of 0 days, or an empty cell, holds no record
        overOn[L] = od > 0;
        recentAfter[L] = today - rd;
        overAfter[L] = today - od;
    }

    // The same few results recur thousands of times per level: their points are worked out once.
    static std::vector<std::int32_t> memo(std::size_t(MaxLevel + 1) * MemoResults);
    LevelArray<bool> memoReady{};
    const auto pointsOf = [&](int L, std::int32_t t) {
        if (t < 0 || t >= MemoResults) return applyPointFactor(cr.PointFactor[L], basePoints(cr.PassTime[L], t, false));
        std::int32_t* row = memo.data() + std::size_t(L) * MemoResults;
        if (!memoReady[L]) {
            std::fill(row, row + MemoResults, NotYet);
            memoReady[L] = true;
        }
        std::int32_t& m = row[t];
        if (m == NotYet) m = applyPointFactor(cr.PointFactor[L], basePoints(cr.PassTime[L], t, false));
        return m;
    };

    // Plain pointers: the compiler need not reload every table's address after each store.
    const auto& rc = st.records;
    const std::int16_t* levels = rc.RecordLevels.data();
    const std::int16_t* pupils = rc.RecordPupils.data();
    const std::int32_t* times = rc.RecordTimeCache.data();
    const double* dates = rc.RecordDates.data();
    std::int32_t* totalRuns = &s.TotalRuns(0, 0);
    std::int32_t* totalPoints = &s.TotalPoints(0, 0);
    std::int32_t* todayRuns = &s.TodayRuns(0, 0);
    std::int32_t* todayPoints = &s.TodayPoints(0, 0);
    std::int32_t* recentRuns = &s.RecentRuns(0, 0);
    std::int32_t* recentPoints = &s.RecentPoints(0, 0);
    std::int32_t* overRuns = &s.OverpracticeRuns(0, 0);
    std::int32_t* overPoints = &s.OverpracticePoints(0, 0);

    const std::int32_t n = std::min<std::int32_t>(rc.RecordCount, CacheSize);
    for (std::int32_t i = 1; i <= n; ++i) {
        const int L = levels[i];
        const int p = pupils[i];
        if (!inLevelRange(L) || p < 0 || p > MaxPupil) continue;
        const std::int32_t t = times[i];
        const int run = t < NoValidTime ? 1 : 0;
        const std::int32_t points = pointsOf(L, t);
        const double d = dates[i];
        const std::size_t cell = std::size_t(L) * (MaxPupil + 1) + std::size_t(p);
        totalRuns[cell] += run;
        addTo(totalPoints[cell], points);
        if (d == today) {
            todayRuns[cell] += run;
            addTo(todayPoints[cell], points);
        }
        if (recentOn[L] && d > recentAfter[L]) {
            recentRuns[cell] += run;
            addTo(recentPoints[cell], points);
        }
        if (overOn[L] && d > overAfter[L]) {
            overRuns[cell] += run;
            addTo(overPoints[cell], points);
        }
    }
    // Every record counted is one whose pupil the loader took into its best-time stretches.
    s.StatFrom = rc.BestFrom;
    s.StatTo = rc.BestTo;
}

void EvaluateAndRecordResult(int level) {
    auto& st = S();
    auto& s = st.stats;
    auto& rc = st.records;
    const int sel = st.run.SelectedLevel;
    const int pupil = st.pupil.CurrentPupil;
    const std::int32_t result = st.run.ResultTime;

    // Taken before this run counts: the all-time counts of the last rebuild.
    s.LevelClearedBefore = LevelClearedAllTime(sel, pupil) ? 1 : 0;

    // Row 0 and column 0 hold no best time.
    if (inLevelRange(level) && pupil >= 1 && pupil <= MaxPupil && rc.BestTimes(level, pupil) > result) {
        s.NewPersonalBest = 1;
        SetBestTime(level, pupil, result);
    }

    AppendResultRecord();

    if (level >= 0 && level <= MaxLevel && rc.LevelBestTimes[level] > result) {
        rc.LevelBestTimes[level] = result;
        s.NewLevelBest = 1;
    }
}

}  // namespace fw
