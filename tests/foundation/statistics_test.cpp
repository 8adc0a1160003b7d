// Points, the per-pupil statistics and their windows, clearing, and the evaluation after a run.
#include "framework/foundation/results.h"
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "tests/support/install.h"
#include "tests/support/installed_test.h"
#include "tests/support/results_support.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

using tsupport::resultRecord;

namespace {

const QDate Today(2026, 6, 15);   // the fake clock's day

struct Counts { int total, totalPts, today, todayPts, recent, recentPts, over, overPts; };

class Statistics : public tsupport::InstalledTest {
protected:
    void SetUp() override {
        InstalledTest::SetUp();
        level(1, 60, 1.0f, "1", "3");
        level(2, 60, 1.5f, "0", "");
        level(3, 2000, 1.0f, "7", "7");
    }
    void level(int L, int passTime, float factor, const char* recentDays, const char* overDays) {
        auto& c = st.criteria;
        c.PassTime[L] = passTime;
        c.PointFactor[L] = factor;
        c.RecentDays[L] = QString::fromUtf8(recentDays);
        c.OverpracticeDays[L] = QString::fromUtf8(overDays);
    }
    void results(const QList<fw::ResultRecord>& recs) { tsupport::writeResults(inst.resultsFile(), recs); }

    Counts counts(int L, int p) const {
        const auto& s = st.stats;
        return {s.TotalRuns(L, p),  s.TotalPoints(L, p),  s.TodayRuns(L, p),        s.TodayPoints(L, p),
                s.RecentRuns(L, p), s.RecentPoints(L, p), s.OverpracticeRuns(L, p), s.OverpracticePoints(L, p)};
    }
};

void expectCounts(const Counts& got, const Counts& want, const char* what) {
    EXPECT_EQ(got.total, want.total) << what;
    EXPECT_EQ(got.totalPts, want.totalPts) << what;
    EXPECT_EQ(got.today, want.today) << what;
    EXPECT_EQ(got.todayPts, want.todayPts) << what;
    EXPECT_EQ(got.recent, want.recent) << what;
    EXPECT_EQ(got.recentPts, want.recentPts) << what;
    EXPECT_EQ(got.over, want.over) << what;
    EXPECT_EQ(got.overPts, want.overPts) << what;
}

TEST_F(Statistics, PointsRule) {
    const struct { int level; int result; int points; } cases[] = {
        {1, 0, 55},     {1, 30, 11},    {1, 60, 5},  {1, 61, 4},  {1, 119, 4}, {1, 120, 1},
        {1, 599, 1},    {1, 600, 0},    {1, 99998, 0}, {1, 99999, 0},
        {2, 0, 82},                      // factor 1.5: the integer part of 82.5
        {3, 1500, 44},                   // the cube takes the first three digits, 150
        {3, 2000, 41}, {3, 3999, 4},    // at the pass time the cube takes 200
        {0, 30, 0},    {36, 30, 0},      // no such level
    };
    for (const auto& c : cases) EXPECT_EQ(fw::PointsOf(c.level, c.result), c.points) << c.level << "/" << c.result;

    EXPECT_EQ(fw::BasePoints(2000, 1500, true), 5);   // the result screen's whole-result cube
    EXPECT_EQ(fw::BasePoints(0, 0), 0);               // no pass time: no points, no division by zero
    EXPECT_EQ(fw::BasePoints(0, 5), 0);
    EXPECT_EQ(fw::BasePoints(-60, 0), 0);
}

TEST_F(Statistics, RunsAndPointsOfEachWindow) {
    results({
        resultRecord(Today, 1, 1, 30),                  // 11 points
        resultRecord(Today, 1, 1, 99999),               // time-out: a record, no run, 0 points
        resultRecord(Today, 1, 1, 6500),                // no valid time
        resultRecord(Today.addDays(-1), 1, 1, 60),      // 5
        resultRecord(Today.addDays(-2), 1, 1, 0),       // 55
        resultRecord(Today.addDays(-5), 1, 1, 119),     // 4
        resultRecord(Today, 2, 1, 61),                  // 4
        resultRecord(Today, 1, 2, 0),                   // 82, windows of 0 days and an empty cell
        resultRecord(Today, 1, 3, 1500),                // 44
        resultRecord(Today, 1, 0, 0),                   // level 0: nowhere
        resultRecord(Today, 1, 36, 0),                  // beyond the tables: nowhere
    });
    fw::ComputeResultStatistics();
    // total, points; today, points; pass window, points; over-practice window, points
    expectCounts(counts(1, 1), {4, 75, 1, 11, 1, 11, 3, 71}, "level 1 pupil 1");
    expectCounts(counts(1, 2), {1, 4, 1, 4, 1, 4, 1, 4}, "level 1 pupil 2");
    expectCounts(counts(2, 1), {1, 82, 1, 82, 0, 0, 0, 0}, "level 2");
    expectCounts(counts(3, 1), {1, 44, 1, 44, 1, 44, 1, 44}, "level 3");
    expectCounts(counts(0, 1), {0, 0, 0, 0, 0, 0, 0, 0}, "level 0");

    // The next rebuild starts from nothing: records gone from the file are gone from the counts.
    results({resultRecord(Today, 1, 1, 60)});
    fw::ComputeResultStatistics();
    expectCounts(counts(1, 1), {1, 5, 1, 5, 1, 5, 1, 5}, "rebuilt");
    expectCounts(counts(2, 1), {0, 0, 0, 0, 0, 0, 0, 0}, "rebuilt level 2");
    st.criteria.PointFactor[1] = 2.0f;   // new criteria count at the next rebuild
    fw::ComputeResultStatistics();
    expectCounts(counts(1, 1), {1, 10, 1, 10, 1, 10, 1, 10}, "new factor");
}

TEST_F(Statistics, HugePointFactorSaturatesInsteadOfWrapping) {
    level(1, 60, 1e9f, "1", "1");
    results({resultRecord(Today, 1, 1, 0), resultRecord(Today, 1, 1, 0)});
    fw::ComputeResultStatistics();
    EXPECT_EQ(st.stats.TotalPoints(1, 1), std::numeric_limits<std::int32_t>::max());
}

TEST_F(Statistics, ClearingOnThePassWindowAndBeforeOnAllTimeCounts) {
    results({resultRecord(Today, 1, 1, 30), resultRecord(Today.addDays(-2), 1, 1, 0),
             resultRecord(Today.addDays(-3), 1, 2, 0)});
    fw::ComputeResultStatistics();   // level 1: today 1 run, 11 points; all time 2 runs, 66 points

    const struct { int runs, points; bool cleared; } cases[] = {
        {1, 11, true}, {1, 12, false}, {2, 11, false}, {0, 0, true},
    };
    for (const auto& c : cases) {
        st.criteria.ClearRuns[1] = c.runs;
        st.criteria.ClearPoints[1] = c.points;
        EXPECT_EQ(fw::LevelCleared(1, 1), c.cleared) << c.runs << "/" << c.points;
    }

    // Level 2's pass window holds nothing, yet its all-time counts meet the thresholds.
    st.criteria.ClearRuns[2] = 1;
    st.criteria.ClearPoints[2] = 80;
    EXPECT_FALSE(fw::LevelCleared(2, 1));
    st.pupil.CurrentPupil = 1;
    st.run.SelectedLevel = 2;
    st.run.ResultTime = 50;
    fw::EvaluateAndRecordResult(2);
    EXPECT_EQ(st.stats.LevelClearedBefore, 1);

    st.criteria.ClearPoints[2] = 83;
    fw::EvaluateAndRecordResult(2);
    EXPECT_EQ(st.stats.LevelClearedBefore, 0);
}

TEST_F(Statistics, EvaluationSetsBestFlagsAndAppendsTheRun) {
    results({resultRecord(Today, 1, 1, 40), resultRecord(Today, 2, 1, 30), resultRecord(Today, 1500, 1, 5)});
    fw::ComputeResultStatistics();
    ASSERT_EQ(st.records.LevelBestTimes[1], 30);   // pupil 1500 does not take part in the rebuild

    const struct { int pupil, result, personal, levelBest, bestAfter, levelBestAfter; } cases[] = {
        {1, 45, 0, 0, 40, 30},
        {1, 35, 1, 0, 35, 30},
        {1, 99999, 0, 0, 35, 30},   // a time-out never sets a flag
        {1, 25, 1, 1, 25, 25},
        {1500, 20, 0, 1, 5, 20},    // after a run any pupil may take the level best
    };
    int records = 3;
    for (const auto& c : cases) {
        st.stats.NewPersonalBest = st.stats.NewLevelBest = 0;   // the result screen clears them
        st.pupil.CurrentPupil = c.pupil;
        st.run.SelectedLevel = 1;
        st.run.ResultTime = c.result;
        fw::EvaluateAndRecordResult(1);
        EXPECT_EQ(st.stats.NewPersonalBest, c.personal) << c.result;
        EXPECT_EQ(st.stats.NewLevelBest, c.levelBest) << c.result;
        EXPECT_EQ(st.records.BestTimes(1, c.pupil), c.bestAfter) << c.result;
        EXPECT_EQ(st.records.LevelBestTimes[1], c.levelBestAfter) << c.result;
        const auto all = tsupport::readResults(inst.resultsFile());
        ASSERT_EQ(all.size(), ++records);
        EXPECT_EQ(all.last().PupilNumber, c.pupil);
        EXPECT_EQ(all.last().ResultSeconds, c.result);
    }
}

TEST_F(Statistics, OutOfRangeRunStateTouchesNoTable) {
    results({});
    fw::ComputeResultStatistics();
    const struct { int pupil, level; } cases[] = {{9000, 1}, {-4, 1}, {1, 40}, {1, -1}};
    for (const auto& c : cases) {
        st.pupil.CurrentPupil = c.pupil;
        st.run.SelectedLevel = c.level;
        st.run.ResultTime = 10;
        fw::EvaluateAndRecordResult(c.level);
        EXPECT_EQ(st.stats.LevelClearedBefore, 0);
        EXPECT_EQ(st.stats.NewPersonalBest, 0);
        EXPECT_FALSE(fw::LevelCleared(c.level, c.pupil));
    }
}


// What the rebuild must give, worked out record by record from the plain rule: the newest 20000 whole
// records; a level 1..35 and a pupil 1..5000 set the best time; a date that is not negative counts;
// every sum saturates in the order of the file.
struct Expected {
    std::array<std::vector<std::int32_t>, 8> tables;   // runs and points of all time, today, pass, over
    std::vector<std::int32_t> best;
    Expected() : best(std::size_t(fw::MaxLevel + 1) * (fw::MaxPupil + 1), 99999) {
        for (auto& t : tables) t.assign(best.size(), 0);
    }
};

Expected expectedFrom(const QList<fw::ResultRecord>& file, const fw::State& st) {
    Expected e;
    const double today = plat::oaToday();
    const qsizetype first = std::max<qsizetype>(0, file.size() - fw::CacheSize);
    for (qsizetype i = first; i < file.size(); ++i) {
        const auto& r = file[i];
        const int L = r.Level, p = r.PupilNumber;
        if (L < 1 || L > fw::MaxLevel || p < 1 || p > fw::MaxPupil) continue;
        const std::size_t cell = std::size_t(L) * (fw::MaxPupil + 1) + std::size_t(p);
        e.best[cell] = std::min(e.best[cell], r.ResultSeconds);
        const double d = r.RunDate;
        if (d < 0) continue;
        const double rd = plat::Val(st.criteria.RecentDays[L]), od = plat::Val(st.criteria.OverpracticeDays[L]);
        const bool in[4] = {true, d == today, rd > 0 && d > today - rd, od > 0 && d > today - od};
        const std::int32_t points = fw::PointsOf(L, r.ResultSeconds);
        for (int k = 0; k < 4; ++k) {
            if (!in[k]) continue;
            e.tables[k][cell] += r.ResultSeconds < 6000 ? 1 : 0;
            auto& sum = e.tables[k + 4][cell];
            sum = std::int32_t(std::clamp<std::int64_t>(std::int64_t(sum) + points,
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
        }
    }
    return e;
}

// Every cell of the eight tables and of the best times, every level's best.
void expectRebuildGives(const Expected& e, const fw::State& st, const char* what) {
    const auto& s = st.stats;
    const std::array got{&s.TotalRuns,  &s.TodayRuns,  &s.RecentRuns,  &s.OverpracticeRuns,
                         &s.TotalPoints, &s.TodayPoints, &s.RecentPoints, &s.OverpracticePoints};
    int wrong = 0;
    for (int L = 0; L <= fw::MaxLevel; ++L)
        for (int p = 0; p <= fw::MaxPupil; ++p) {
            const std::size_t cell = std::size_t(L) * (fw::MaxPupil + 1) + std::size_t(p);
            for (std::size_t k = 0; k < 8; ++k)
                if ((*got[k])(L, p) != e.tables[k][cell] && ++wrong <= 5)
                    ADD_FAILURE() << what << ": table " << k << " level " << L << " pupil " << p << ": "
                                  << (*got[k])(L, p) << " instead of " << e.tables[k][cell];
            if (L >= 1 && p >= 1 && st.records.BestTimes(L, p) != e.best[cell] && ++wrong <= 5)
                ADD_FAILURE() << what << ": best time of level " << L << " pupil " << p;
        }
    for (int L = 1; L <= fw::MaxLevel; ++L) {
        std::int32_t best = 99999;
        for (int p = 1; p <= fw::LevelBestPupils; ++p)
            best = std::min(best, e.best[std::size_t(L) * (fw::MaxPupil + 1) + std::size_t(p)]);
        EXPECT_EQ(st.records.LevelBestTimes[L], best) << what << ": level " << L;
    }
    EXPECT_EQ(wrong, 0) << what;
}

TEST_F(Statistics, RebuildCountsEveryOddRecordAsThePlainRuleDoes) {
    level(4, 1, 1.0f, "2", "");   // a pass time of 1: results below 0 give millions of points
    level(35, 60, 1.0f, "30", "1");
    const double today = plat::toOaDate(Today);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QList<fw::ResultRecord> odd;
    for (const int L : {-1, 0, 1, 2, 3, 4, 35, 36})
        for (const int p : {-3, 0, 1, 2, 1000, 1001, 5000, 5001})
            for (const double d : {today, today - 1, today - 2, today - 8, today + 3, -1.0, 0.0, nan})
                for (const int t : {-99, -5, 0, 30, 60, 61, 999, 1000, 1500, 5999, 6000, 99998, 99999,
                                    std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()}) {
                    fw::ResultRecord r = resultRecord(Today, p, L, t);
                    r.RunDate = d;
                    odd.append(r);
                }
    // A full window after three older records, the pupils' runs spread over the levels and days.
    QList<fw::ResultRecord> full;
    for (int i = 0; i < fw::CacheSize + 3; ++i)
        full.append(resultRecord(Today.addDays(-(i % 5)), 1 + i * 7 % 1200, 1 + i % 4, i % 3 == 0 ? 99999 : i % 700));

    const struct {
        const char* what;
        const QList<fw::ResultRecord>& records;
        float factor2;     // level 2's point factor
        bool tornTail;
    } cases[] = {
        {"odd records", odd, 1.5f, false},
        {"a full window, a torn record after it", full, 1.5f, true},
        {"points that saturate", odd, 1e9f, false},
        {"a factor that gives the lowest and the highest points", odd, std::numeric_limits<float>::infinity(), false},
        {"a factor that is no number", odd, std::numeric_limits<float>::quiet_NaN(), false},
        {"a negative factor", full, -3.0f, false},
        {"nothing", {}, 1.5f, false},
        {"odd records again", odd, 1.5f, false},
    };
    for (const auto& c : cases) {
        st.criteria.PointFactor[2] = c.factor2;
        results(c.records);
        if (c.tornTail) {
            QFile f(inst.resultsFile());
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(20, '\x07'));
        }
        fw::ComputeResultStatistics();
        expectRebuildGives(expectedFrom(c.records, st), st, c.what);
    }
}

}  // namespace
