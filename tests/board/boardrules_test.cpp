// The board's rules without its widgets: unlocking and over-practice, column texts, keys, course.
#include "framework/board/boardrules.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <gtest/gtest.h>

namespace {

using board::Cover;

// Three levels, criteria 3 runs / 30 points to clear, over-practice limit 5 runs at level 1.
class Unlocking : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    fw::State& st = fw::S();
    // Pupil 7 is signed in, and every stats table is read at this column.
    const int p = 7;

    // Three open levels, each cleared at 3 recent runs and 30 points. Over-practice limits are
    // texts, with "0" meaning none, except level 1's limit of 5 runs.
    void SetUp() override {
        st.identity.LevelCount = 3;
        st.identity.LastLevel = 3;
        fw::program().AllLevelsOpen = 1;
        for (int i = 1; i <= 3; ++i) {
            st.identity.LevelNames[i] = QStringLiteral("レベル%1").arg(i);
            st.criteria.ClearRuns[i] = 3;
            st.criteria.ClearPoints[i] = 30;
            st.criteria.OverpracticeRunLimit[i] = QStringLiteral("0");
            st.criteria.OverpracticePointLimit[i] = QStringLiteral("0");
        }
        st.criteria.OverpracticeRunLimit[1] = QStringLiteral("5");
        st.pupil.CurrentPupil = p;
        st.pupil.CurrentPupilName = QStringLiteral("山田　太郎");
    }
    // Sets exactly the thresholds, since equal counts are enough to clear a level.
    void clear(int level) {
        st.stats.RecentRuns(level, p) = 3;
        st.stats.RecentPoints(level, p) = 30;
    }
    // LastLevelCleared is refreshed before each unlock, so a clear() shows in the next run().
    board::Unlock run() {
        board::UpdateLastLevelCleared();
        return board::FreeModeUnlock(std::vector<char>(4, 0));
    }
    // Enabled flags by level, with slot 0 unused: on({2, 3}) is {0, 0, 1, 1}.
    static std::vector<char> on(std::initializer_list<int> levels) {
        std::vector<char> v(4, 0);
        for (int l : levels) v[l] = 1;
        return v;
    }
};

// Level 1's limit is 5 runs, so at 4 runs it stays enabled under a Hidden cover.
TEST_F(Unlocking, OverPracticeBlocksUntilTheLastLevelIsCleared) {
    st.stats.OverpracticeRuns(1, p) = 4;
    board::Unlock u = run();
    EXPECT_EQ(u.enabled, on({1, 2, 3}));
    EXPECT_EQ(u.cover[1], Cover::Hidden);

    // At 5 runs it is disabled under a Blocked cover.
    st.stats.OverpracticeRuns(1, p) = 5;
    u = run();
    EXPECT_EQ(u.enabled, on({2, 3}));
    EXPECT_EQ(u.cover[1], Cover::Blocked);
    EXPECT_EQ(st.board.LastLevelCleared, 0);

    // Clearing level 3, the last level, sets LastLevelCleared to 1 and lifts the block.
    clear(3);
    u = run();
    EXPECT_EQ(st.board.LastLevelCleared, 1);
    EXPECT_EQ(u.enabled, on({1, 2, 3}));
    EXPECT_EQ(u.cover[1], Cover::Hidden);
}

// Reaching a limit blocks, equal counts included (50 points against "50"). A text limit is read by
// its number ("3回" as 3), and the last level is never blocked.
TEST_F(Unlocking, WhichLevelsMayBeBlocked) {
    struct Case {
        const char* what;
        int level;
        const char* runLimit;
        const char* pointLimit;
        int runs, points;
        bool blocked;
    };
    const Case cases[] = {
        {"both limits 0", 2, "0", "0", 100, 1000, false},
        {"point limit reached", 2, "0", "50", 1, 50, true},
        {"point limit not reached", 2, "0", "50", 9, 49, false},
        {"limit as text reads as its number", 2, "3回", "0", 3, 0, true},
        {"last level never", 3, "1", "1", 100, 1000, false},
    };
    // Counts are reset after each case so that one case cannot block the next.
    for (const Case& c : cases) {
        st.criteria.OverpracticeRunLimit[c.level] = QString::fromUtf8(c.runLimit);
        st.criteria.OverpracticePointLimit[c.level] = QString::fromUtf8(c.pointLimit);
        st.stats.OverpracticeRuns(c.level, p) = c.runs;
        st.stats.OverpracticePoints(c.level, p) = c.points;
        const board::Unlock u = run();
        EXPECT_EQ(u.enabled[c.level] == 0, c.blocked) << c.what;
        EXPECT_EQ(u.cover[c.level], c.blocked ? Cover::Blocked : Cover::Hidden) << c.what;
        st.stats.OverpracticeRuns(c.level, p) = 0;
        st.stats.OverpracticePoints(c.level, p) = 0;
    }
}

// A level named with 練習 stays enabled at 50 runs against a limit of 5.
TEST_F(Unlocking, PracticeLevelAlwaysEnabledNeverBlocked) {
    st.identity.LevelNames[1] = QStringLiteral("レベル１練習");
    st.stats.OverpracticeRuns(1, p) = 50;
    EXPECT_EQ(run().enabled, on({1, 2, 3}));
}

// When not all levels are open, a level opens the next only once it is cleared, so level 1 starts
// alone.
TEST_F(Unlocking, ChainWhenLevelsAreNotAllOpen) {
    fw::program().AllLevelsOpen = 0;
    EXPECT_EQ(run().enabled, on({1}));

    // A practice level is enabled, but level 1 did not open it, so it opens nothing.
    st.identity.LevelNames[2] = QStringLiteral("レベル２練習");
    EXPECT_EQ(run().enabled, on({1, 2}));
    st.identity.LevelNames[2] = QStringLiteral("レベル２");

    // Clearing level 1 opens level 2, but not level 3.
    clear(1);
    EXPECT_EQ(run().enabled, on({1, 2}));
    st.stats.RecentRuns(1, p) = 0;

    st.criteria.ClearPoints[2] = 9999;   // no clear criterion: level 1 opens it
    EXPECT_EQ(run().enabled, on({1, 2}));
    st.criteria.ClearPoints[2] = 30;

    // The teacher finds every level open; the over-practice block still holds.
    st.pupil.CurrentPupilName = QStringLiteral(" 師匠  ");
    // The teacher's name is trimmed of ASCII blanks, yet level 1's 5 runs still block it.
    st.stats.OverpracticeRuns(1, p) = 5;
    EXPECT_EQ(run().enabled, on({2, 3}));

    st.pupil.CurrentPupilName = QStringLiteral("山田　太郎");
    st.course.CourseFinished = 1;   // a finished course frees every level and lifts the block
    EXPECT_EQ(run().enabled, on({1, 2, 3}));
}

// Three or four columns share 14592 twips (3 × 4864, 4 × 3648), and more take 3456 each;
// ScrollMaximum is the count less three here. A column before the first one shown (2) sits off the
// edge at 15360, and column 5 sits at 307.2 + 3 × 3456.
TEST(BoardRules, ColumnsAndPaging) {
    EXPECT_DOUBLE_EQ(board::ColumnWidth(3), 4864);
    EXPECT_DOUBLE_EQ(board::ColumnWidth(4), 3648);
    EXPECT_DOUBLE_EQ(board::ColumnWidth(5), 3456);
    EXPECT_DOUBLE_EQ(board::ColumnWidth(9), 3456);
    EXPECT_EQ(board::ScrollMaximum(4), 1);
    EXPECT_EQ(board::ScrollMaximum(5), 2);
    EXPECT_EQ(board::ScrollMaximum(9), 6);
    EXPECT_DOUBLE_EQ(board::ColumnLeft(307.2, 3456, 2, 2, 15360), 307.2);
    EXPECT_DOUBLE_EQ(board::ColumnLeft(307.2, 3456, 1, 2, 15360), 15360);   // off the right edge
    EXPECT_DOUBLE_EQ(board::ColumnLeft(307.2, 3456, 5, 2, 15360), 307.2 + 3 * 3456);
}

// Digits 1 to 9 and letters a to d pick levels 1 to 13 when the program has that many. The letter
// e, capitals, 0 and full-width digits give 0.
TEST(BoardRules, KeysOfTheBoard) {
    struct Case { QChar key; int levels; int level; };
    const Case cases[] = {{u'1', 3, 1}, {u'3', 3, 3}, {u'4', 3, 0}, {u'9', 9, 9}, {u'a', 9, 0}, {u'a', 10, 10},
                          {u'd', 13, 13}, {u'e', 20, 0}, {u'A', 13, 0}, {u'0', 3, 0}, {u'１', 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(board::LevelOfKey(c.key, c.levels), c.level) << int(c.key.unicode()) << " " << c.levels;
}

// IsTeacherName trims ASCII blanks and then needs 師匠 exactly.
TEST(BoardRules, SmallTexts) {
    EXPECT_EQ(board::TitlePoints(QStringLiteral("123456789")), 24);
    EXPECT_EQ(board::TitlePoints(QStringLiteral("1234567890")), 20);
    EXPECT_TRUE(board::IsTeacherName(QStringLiteral("  師匠    ")));
    EXPECT_FALSE(board::IsTeacherName(QStringLiteral("　師匠")));   // a full-width blank is not removed
    EXPECT_FALSE(board::IsTeacherName(QStringLiteral("大師匠")));
}

// Kind 1 levels show the pass time and the clear target with its factor, or dashes when
// ClearPoints is 9999. Kind 0 shows PassTime as the points for ◎, and a level with no counts shows
// dashes.
TEST(BoardRules, ColumnCaptions) {
    tsupport::TestEnv env;
    auto& st = fw::S();
    const int p = 3;
    st.identity.LevelKind[1] = 1;
    st.identity.LevelKind[2] = 1;
    st.identity.LevelKind[3] = 0;
    // PassTime and ClearPoints are indexed by level, with slot 0 unused.
    st.criteria.PassTime = {0, 40, 40, 40};
    st.criteria.ClearRuns[1] = 5;
    st.criteria.ClearPoints = {0, 100, 9999, 100};
    st.criteria.PointFactor[1] = 1.5f;
    st.criteria.RecentDays[1] = QStringLiteral("7");
    EXPECT_EQ(board::TargetsText(1), QStringLiteral("目標=40秒 5回/100点(×1.5)"));
    EXPECT_EQ(board::TargetsText(2), QStringLiteral("目標=40秒 --------"));
    EXPECT_EQ(board::TargetsText(3), QStringLiteral("◎=40点以上"));
    EXPECT_EQ(board::TodayCountText(1, p), QStringLiteral("-----"));
    EXPECT_EQ(board::TotalCountText(1, p), QStringLiteral("------"));
    st.stats.TodayRuns(1, p) = 2;
    st.stats.TodayPoints(1, p) = 22;
    st.stats.TotalRuns(1, p) = 12;
    st.stats.TotalPoints(1, p) = 480;
    st.stats.RecentRuns(1, p) = 3;
    st.stats.RecentPoints(1, p) = 120;
    EXPECT_EQ(board::TodayCountText(1, p), QStringLiteral("2回/22点"));
    EXPECT_EQ(board::TotalCountText(1, p), QStringLiteral("12回/480点"));
    EXPECT_EQ(board::RecentText(1, p), QStringLiteral("最近7日=3回 / 120点"));
    EXPECT_EQ(board::StartCaption(1), QStringLiteral("ｽﾀｰﾄ(&1)"));
    // A holder is a site code and a pupil number. The own site shows the trimmed roster name,
    // another site shows 他塾生, and no holder gives ｽﾀｰﾄ.
    st.settings.SiteCode = QStringLiteral("12345");
    st.roster.RosterNames[42] = QStringLiteral(" 佐藤　花子  ");
    st.board.BestHolder[1] = QStringLiteral("12345 0042");
    st.board.BestHolder[2] = QStringLiteral("99999 0042");
    EXPECT_EQ(board::StartCaption(1), QStringLiteral("(&1)by佐藤　花子"));
    EXPECT_EQ(board::StartCaption(2), QStringLiteral("(&2)by他塾生"));
}

// The course list scrolls to the step less two, but not below 1: step 5 of 7 gives 3.
TEST(CoursePanel, PagingStepLinesAndDragging) {
    EXPECT_EQ(board::CourseScrollValue(5, 7), 3);
    EXPECT_EQ(board::CourseScrollValue(6, 7), 4);
    EXPECT_EQ(board::CourseScrollValue(2, 7), 1);
    EXPECT_EQ(board::CourseScrollValue(3, 3), 1);

    tsupport::TestEnv env;
    auto& c = fw::S().course;
    c.StepLevelTable[1] = 2;
    c.StepPassTable[1] = 5;
    c.StepLevelTable[2] = 12;
    c.StepPassTable[2] = 10;
    c.CurrentStep = 1;
    c.StepPasses = 0;
    // The current step's line is framed by ＊ and shows the passes so far. Other lines show only
    // the target, and lines after the first put blanks in place of the words.
    EXPECT_EQ(board::StepListLine(1), QStringLiteral("＊ステップ 1 レベル 2   0/ 5回＊"));
    EXPECT_EQ(board::StepListLine(2), QStringLiteral("　　　　　 2 　　　12     10回"));
    c.CurrentStep = 2;
    c.StepPasses = 3;
    EXPECT_EQ(board::StepListLine(1), QStringLiteral("　ステップ 1 レベル 2      5回"));
    EXPECT_EQ(board::StepListLine(2), QStringLiteral("＊　　　　 2 　　　12   3/10回＊"));

    // A 5355 × 2565 panel at (4890, 5400) fits. It fails with its right edge at 14000, its left at
    // 0 or its bottom at 11520.
    EXPECT_TRUE(board::CoursePanelFits(4890, 5400, 5355, 2565));
    EXPECT_FALSE(board::CoursePanelFits(14000 - 5355, 5400, 5355, 2565));   // right edge would reach 14000
    EXPECT_FALSE(board::CoursePanelFits(0, 5400, 5355, 2565));
    EXPECT_FALSE(board::CoursePanelFits(4890, 11520 - 2565, 5355, 2565));
}

}  // namespace
