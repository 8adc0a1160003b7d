#include "framework/foundation/statistics.h"

#include "framework/foundation/results.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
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
inline void addTo(std::int32_t& sum, std::int32_t v) {
    std::int32_t r;
    if (__builtin_add_overflow(sum, v, &r)) [[unlikely]]
        r = v > 0 ? std::numeric_limits<std::int32_t>::max() : std::numeric_limits<std::int32_t>::min();
    sum = r;
}

// Four counts side by side: all time, today, the pass window, the over-practice window. Unsigned:
// while the sums go on in the plain way they may wrap, before the saturating count takes over.
using Lanes = std::uint32_t __attribute__((vector_size(16)));
// A pupil's runs and points of one level, one cache line per record instead of eight tables; all
// zero between rebuilds.
struct Tally {
    Lanes runs{};
    Lanes points{};
};
// Four pupils' lanes, lane k of each into the k-th result.
inline std::array<Lanes, 4> transposed(Lanes a, Lanes b, Lanes c, Lanes d) {
    const Lanes ab01 = __builtin_shufflevector(a, b, 0, 4, 1, 5), ab23 = __builtin_shufflevector(a, b, 2, 6, 3, 7);
    const Lanes cd01 = __builtin_shufflevector(c, d, 0, 4, 1, 5), cd23 = __builtin_shufflevector(c, d, 2, 6, 3, 7);
    return {__builtin_shufflevector(ab01, cd01, 0, 1, 4, 5), __builtin_shufflevector(ab01, cd01, 2, 3, 6, 7),
            __builtin_shufflevector(ab23, cd23, 0, 1, 4, 5), __builtin_shufflevector(ab23, cd23, 2, 3, 6, 7)};
}

// No sum of CacheSize records of at most this many points leaves the 32 bits.
constexpr std::int32_t SmallPoints = std::numeric_limits<std::int32_t>::max() / CacheSize;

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

    // Per level once, not per record: the windows' first days and the rule's inputs. A window that
    // is off begins after every date, so that no record falls into it.
    const double today = plat::oaToday();
    const auto& cr = st.criteria;
    LevelArray<double> recentAfter{}, overAfter{};
    for (int L = 1; L <= MaxLevel; ++L) {
        const double rd = plat::Val(cr.RecentDays[L]);
        const double od = plat::Val(cr.OverpracticeDays[L]);
        // A window of 0 days, or an empty cell, holds no record.
        recentAfter[L] = rd > 0 ? today - rd : std::numeric_limits<double>::infinity();
        overAfter[L] = od > 0 ? today - od : std::numeric_limits<double>::infinity();
    }

    // The same few results recur thousands of times per level: their points are worked out once.
    // While no record's points exceed SmallPoints no sum can leave the 32 bits, and plain adds
    // give what saturating ones would.
    static std::vector<std::int32_t> memo(std::size_t(MaxLevel + 1) * MemoResults);
    LevelArray<bool> memoReady{};
    bool small = true;
    const auto slowPoints = [&](int L, std::int32_t t) {
        const std::int32_t points = applyPointFactor(cr.PointFactor[L], basePoints(cr.PassTime[L], t, false));
        small = small && points >= -SmallPoints && points <= SmallPoints;
        return points;
    };

    // The windows a level's records of one date fall into, worked out again only when the date
    // changes: the records come mostly in the order of their dates.
    struct LevelDay {
        double date = std::numeric_limits<double>::quiet_NaN();
        Lanes in{};
    };
    LevelArray<LevelDay> day{};

    // Zero pages straight from the system, never written over as a whole: the first rebuild after
    // start touches only the levels and pupils it meets.
    static Tally* const tally = [] {
        void* zeros = std::calloc(std::size_t(MaxLevel + 1) * (MaxPupil + 1), sizeof(Tally));
        if (!zeros) throw std::bad_alloc();
        return static_cast<Tally*>(zeros);
    }();
    std::int32_t* const memoAt = memo.data();
    const auto& rc = st.records;

    // Counted in the loader's own pass, straight from the record's bytes.
    LoadResultRecords([&](std::size_t cell, int L, std::int32_t t, double d) {
        LevelDay& ld = day[L];
        std::int32_t* const row = memoAt + std::size_t(L) * MemoResults;
        // A level's first record always comes this way: no date equals the NaN it starts with.
        if (!(ld.date == d)) [[unlikely]] {
            ld.date = d;
            ld.in = Lanes{~0u, -std::uint32_t(d == today), -std::uint32_t(d > recentAfter[L]),
                          -std::uint32_t(d > overAfter[L])};
            if (!memoReady[L]) {
                std::fill(row, row + MemoResults, NotYet);
                memoReady[L] = true;
            }
        }
        std::int32_t points;
        Lanes runs = ld.in;
        if (std::uint32_t(t) < std::uint32_t(MemoResults)) [[likely]] {
            if (row[t] == NotYet) [[unlikely]] row[t] = slowPoints(L, t);
            points = row[t];
        } else {
            points = slowPoints(L, t);
            if (t >= NoValidTime) runs = Lanes{};
        }
        Tally& c = tally[cell];
        c.runs -= runs;
        c.points += ld.in & std::uint32_t(points);
    });

    const std::array tables{&s.TotalRuns,  &s.TodayRuns,  &s.RecentRuns,  &s.OverpracticeRuns,
                            &s.TotalPoints, &s.TodayPoints, &s.RecentPoints, &s.OverpracticePoints};
    // Some point beyond the bound: counted again record by record, each sum saturating.
    if (!small) {
        for (int L = 1; L <= MaxLevel; ++L)
            if (rc.BestFrom[L] <= rc.BestTo[L])
                std::fill(tally + std::size_t(L) * (MaxPupil + 1) + rc.BestFrom[L],
                          tally + std::size_t(L) * (MaxPupil + 1) + rc.BestTo[L] + 1, Tally{});
        const std::int16_t* const levels = rc.RecordLevels.data();
        const std::int16_t* const pupils = rc.RecordPupils.data();
        const std::int32_t* const times = rc.RecordTimeCache.data();
        const double* const dates = rc.RecordDates.data();
        for (std::int32_t i = 1; i <= rc.RecordCount; ++i) {
            const int L = levels[i];
            const std::int32_t t = times[i];
            const double d = dates[i];
            const bool in[4] = {true, d == today, d > recentAfter[L], d > overAfter[L]};
            const std::uint32_t run = t < NoValidTime ? 1u : 0u;
            const std::int32_t points = applyPointFactor(cr.PointFactor[L], basePoints(cr.PassTime[L], t, false));
            Tally& c = tally[std::size_t(L) * (MaxPupil + 1) + std::size_t(pupils[i])];
            for (int k = 0; k < 4; ++k)
                if (in[k]) {
                    c.runs[k] += run;
                    std::int32_t sum = std::int32_t(c.points[k]);
                    addTo(sum, points);
                    c.points[k] = std::uint32_t(sum);
                }
        }
    }

    // Only the stretches the last rebuild wrote hold anything; every record counted now is one whose
    // pupil the loader took into its best-time stretches. What lies in the old stretch alone is
    // cleared, the new stretch written whole, its tallies zeroed for the next rebuild.
    for (int L = 1; L <= MaxLevel; ++L) {
        const std::int32_t from = rc.BestFrom[L], to = rc.BestTo[L];
        const std::int32_t oldFrom = s.StatFrom[L], oldTo = s.StatTo[L];
        const auto clear = [&](std::int32_t a, std::int32_t b) {
            if (a > b) return;
            for (auto* table : tables) std::fill(&(*table)(L, a), &(*table)(L, b) + 1, 0);
        };
        if (from > to) {
            clear(oldFrom, oldTo);
            continue;
        }
        clear(oldFrom, std::min(oldTo, from - 1));
        clear(std::max(oldFrom, to + 1), oldTo);
        std::array<std::int32_t*, 8> out;
        for (std::size_t k = 0; k < 8; ++k) out[k] = &(*tables[k])(L, 0);
        Tally* row = tally + std::size_t(L) * (MaxPupil + 1);
        std::int32_t p = from;
        // Four pupils at a time: their tallies turned into four pupils' runs (or points) per table.
        for (; p + 3 <= to; p += 4) {
            const std::array<Lanes, 4> runs = transposed(row[p].runs, row[p + 1].runs, row[p + 2].runs, row[p + 3].runs);
            const std::array<Lanes, 4> points =
                    transposed(row[p].points, row[p + 1].points, row[p + 2].points, row[p + 3].points);
            for (std::size_t k = 0; k < 4; ++k) {
                std::memcpy(out[k] + p, &runs[k], sizeof(Lanes));
                std::memcpy(out[k + 4] + p, &points[k], sizeof(Lanes));
            }
            std::fill(row + p, row + p + 4, Tally{});
        }
        for (; p <= to; ++p) {
            Tally& c = row[p];
            for (std::size_t k = 0; k < 4; ++k) {
                out[k][p] = std::int32_t(c.runs[k]);
                out[k + 4][p] = std::int32_t(c.points[k]);
            }
            c = Tally{};
        }
    }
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
