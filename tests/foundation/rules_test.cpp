// The rules of play read from the statistics and the criteria: clearing, over-practice and the retry
// offered after a run, practice levels.
#include "framework/foundation/rules.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <gtest/gtest.h>

namespace {

class Rules : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    fw::State& st = fw::S();

    // Pass-window and all-time counts of pupil p at level L.
    void counts(int L, int p, int recentRuns, int recentPoints, int totalRuns, int totalPoints) {
        st.stats.RecentRuns(L, p) = recentRuns;
        st.stats.RecentPoints(L, p) = recentPoints;
        st.stats.TotalRuns(L, p) = totalRuns;
        st.stats.TotalPoints(L, p) = totalPoints;
    }
};

TEST_F(Rules, ClearingNeedsBothThresholdsOnItsOwnCounts) {
    const struct {
        int clearRuns, clearPoints, recentRuns, recentPoints, totalRuns, totalPoints;
        bool cleared, clearedAllTime;
    } cases[] = {
        {3, 100, 3, 100, 3, 100, true, true},      // at both thresholds
        {3, 100, 2, 500, 9, 900, false, true},     // too few runs in the window
        {3, 100, 9, 99, 9, 900, false, true},      // too few points in the window
        {3, 100, 0, 0, 3, 99, false, false},
        {0, 0, 0, 0, 0, 0, true, true},            // no thresholds: cleared without a run
        {9999, 9999, 50, 9000, 50, 9000, false, false},
    };
    for (const auto& c : cases) {
        st.criteria.ClearRuns[4] = c.clearRuns;
        st.criteria.ClearPoints[4] = c.clearPoints;
        counts(4, 7, c.recentRuns, c.recentPoints, c.totalRuns, c.totalPoints);
        EXPECT_EQ(fw::LevelCleared(4, 7), c.cleared) << c.recentRuns << "/" << c.recentPoints;
        EXPECT_EQ(fw::LevelClearedAllTime(4, 7), c.clearedAllTime) << c.totalRuns << "/" << c.totalPoints;
    }
    st.criteria.ClearRuns[4] = 3;
    st.criteria.ClearPoints[4] = 100;
    counts(4, 7, 3, 100, 3, 100);
    EXPECT_FALSE(fw::LevelCleared(4, 8)) << "another pupil's counts";
    st.criteria.ClearRuns[5] = 1;
    EXPECT_FALSE(fw::LevelCleared(5, 7)) << "another level's counts";
}

TEST_F(Rules, NoLevelOrPupilOutsideTheTablesIsCleared) {
    // Zero thresholds would clear any level that the tables hold.
    const struct { int level, pupil; } cases[] = {{0, 1}, {36, 1}, {-1, 1}, {1, -1}, {1, 5001}};
    for (const auto& c : cases) {
        EXPECT_FALSE(fw::LevelCleared(c.level, c.pupil)) << c.level << "/" << c.pupil;
        EXPECT_FALSE(fw::LevelClearedAllTime(c.level, c.pupil)) << c.level << "/" << c.pupil;
    }
    EXPECT_TRUE(fw::LevelCleared(35, 5000));
}

TEST_F(Rules, OverPractisedWhenEitherLimitIsReached) {
    // The run limit and the point limit, each 0 or empty for none, against the window's counts.
    const struct { const char* runLimit; const char* pointLimit; int runs, points; bool over; } cases[] = {
        {"5", "0", 5, 0, true},        {"5", "0", 4, 999, false},
        {"0", "100", 0, 100, true},    {"0", "100", 99, 99, false},
        {"5", "100", 4, 100, true},    {"5", "100", 5, 0, true},     {"5", "100", 4, 99, false},
        {"0", "0", 999, 9999, false},  {"", "", 999, 9999, false},   // no limits: never
        {"5.0", "", 5, 0, true},       {" 3", "", 2, 0, false},      // the numeric value of the cell
    };
    for (const auto& c : cases) {
        st.criteria.OverpracticeRunLimit[2] = QString::fromUtf8(c.runLimit);
        st.criteria.OverpracticePointLimit[2] = QString::fromUtf8(c.pointLimit);
        st.stats.OverpracticeRuns(2, 9) = c.runs;
        st.stats.OverpracticePoints(2, 9) = c.points;
        EXPECT_EQ(fw::OverPractised(2, 9), c.over) << c.runLimit << "/" << c.pointLimit << " " << c.runs << "/" << c.points;
    }
    // The window counts of another pupil or level do not count here.
    st.criteria.OverpracticeRunLimit[2] = QStringLiteral("5");
    st.stats.OverpracticeRuns(2, 9) = 5;
    EXPECT_FALSE(fw::OverPractised(2, 10));
    EXPECT_FALSE(fw::OverPractised(3, 9));
    EXPECT_FALSE(fw::OverPractised(2, 5001));
    EXPECT_FALSE(fw::OverPractised(36, 9));
}

TEST_F(Rules, RetryIsWithheldOnlyFromAnOverPractisedClearedLevelBeforeTheLastIsCleared) {
    using fw::RetryOffer;
    // Levels 1..3, the last level 3; pupil 6. Each level needs 2 runs and 20 points in the window to
    // be cleared, and 4 runs in the over-practice window are too many.
    st.identity.LastLevel = 3;
    for (int L = 1; L <= 3; ++L) {
        st.criteria.ClearRuns[L] = 2;
        st.criteria.ClearPoints[L] = 20;
        st.criteria.OverpracticeRunLimit[L] = QStringLiteral("4");
    }
    const struct {
        int level; bool over, cleared; int lastLevelCleared, courseFinished; RetryOffer offer;
    } cases[] = {
        {1, true, true, 0, 0, RetryOffer::NextLevelAdvised},
        {1, true, true, 1, 0, RetryOffer::Offered},             // the last level is cleared: no block
        {1, true, true, 0, 1, RetryOffer::Offered},             // the course is finished
        {1, false, true, 0, 0, RetryOffer::Offered},
        {1, true, false, 0, 0, RetryOffer::Offered},            // not cleared: practise on
        {3, true, true, 0, 0, RetryOffer::OfferedAtLastLevel},
        {3, true, true, 1, 0, RetryOffer::OfferedAtLastLevel},
        {3, true, true, 0, 1, RetryOffer::Offered},
        {3, false, true, 0, 0, RetryOffer::Offered},
    };
    for (const auto& c : cases) {
        auto& s = st.stats;
        s.OverpracticeRuns(c.level, 6) = c.over ? 4 : 3;
        s.RecentRuns(c.level, 6) = 2;
        s.RecentPoints(c.level, 6) = c.cleared ? 20 : 19;
        st.board.LastLevelCleared = c.lastLevelCleared;
        st.course.CourseFinished = c.courseFinished;
        EXPECT_EQ(fw::RetryAfterRun(c.level, 6), c.offer)
            << c.level << " over " << c.over << " cleared " << c.cleared << " last " << c.lastLevelCleared
            << " course " << c.courseFinished;
    }
    EXPECT_EQ(fw::RetryAfterRun(0, 6), RetryOffer::Offered);
    EXPECT_EQ(fw::RetryAfterRun(1, -1), RetryOffer::Offered);
}

TEST_F(Rules, PracticeLevelsByTheirName) {
    const struct { const char* name; bool practice; } cases[] = {
        {"レベル２練習", true}, {"練", true}, {"0012練習問題abcd", true},
        {"レベル２－１", false}, {"", false}, {"れんしゅう", false},
    };
    for (const auto& c : cases) {
        st.identity.LevelNames[5] = QString::fromUtf8(c.name);
        EXPECT_EQ(fw::IsPracticeName(QString::fromUtf8(c.name)), c.practice) << c.name;
        EXPECT_EQ(fw::IsPracticeLevel(5), c.practice) << c.name;
    }
    st.identity.LevelNames[0] = QStringLiteral("練習");
    EXPECT_TRUE(fw::IsPracticeLevel(0));
    EXPECT_FALSE(fw::IsPracticeLevel(-1));
    EXPECT_FALSE(fw::IsPracticeLevel(36));
}

}  // namespace
