// The class ranked at one level: places, ties, filters and the rows the board and the graph show.
#include "framework/board/rankings.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <gtest/gtest.h>

namespace {

// Every case ranks level 1.
constexpr int Level = 1;
constexpr auto Time = fw::RankValueKind::Time, Points = fw::RankValueKind::Points;
constexpr auto Total = fw::PointsOrder::Total, Today = fw::PointsOrder::Today;

class Ranking : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    fw::State& st = fw::S();

    // One roster pupil: best 99999 stands for no time, shown as ------ with place -- and ranked
    // last; today and total are the level's points.
    struct Pupil {
        int no;
        QString name;
        int grade;
        int best = 99999;
        int today = 0, total = 0;
    };
    // The pupils listed at sign-in, in roster order; school year 2026.
    void roster(const QList<Pupil>& pupils) {
        auto& ro = st.roster;
        ro.SchoolYear = 2026;
        ro.PupilCount = int(pupils.size());
        // Indexed from 1; slot 0 stays 0.
        ro.RosterRowToId.assign(pupils.size() + 1, 0);
        // Kind 1 ranks the lowest time first; kind 2, set by AScoredLevelPutsTheHighestScoreFirst,
        // the highest.
        st.identity.LevelKind[Level] = 1;
        for (int r = 1; r <= int(pupils.size()); ++r) {
            const Pupil& p = pupils[r - 1];
            ro.RosterRowToId[r] = p.no;
            ro.RosterNames[p.no] = p.name.leftJustified(20, u' ');
            // Birth year for the grade in school year 2026: grade 4 gives 2016.
            ro.RosterBirthYears[p.no] = 2026 - 6 - p.grade;
            st.records.BestTimes(Level, p.no) = p.best;
            st.stats.TodayPoints(Level, p.no) = p.today;
            st.stats.TotalPoints(Level, p.no) = p.total;
        }
    }
};

TEST_F(Ranking, RowPieces) {
    using board::RankRowStyle;
    struct Case { QString got, want; };
    for (const Case& c : {
             // Board places take two characters and keep the last two digits (123 shows 23), graph
             // places three; names fill five full-width places with U+3000 after trailing blanks
             // go, longer ones are cut; values take six, today three (1234 shows 234), totals
             // five.
             Case{board::RankPlaceField(1, RankRowStyle::Board), QStringLiteral(" 1")},
             Case{board::RankPlaceField(12, RankRowStyle::Board), QStringLiteral("12")},
             Case{board::RankPlaceField(123, RankRowStyle::Board), QStringLiteral("23")},
             Case{board::RankPlaceField(1, RankRowStyle::Graph), QStringLiteral("  1")},
             Case{board::RankPlaceField(123, RankRowStyle::Graph), QStringLiteral("123")},
             Case{board::RankNameField(QStringLiteral("山田太郎            ")), QStringLiteral("山田太郎　")},
             Case{board::RankNameField(QStringLiteral(" 佐藤")), QStringLiteral(" 佐藤　　")},
             Case{board::RankNameField(QStringLiteral("長谷川寿限無太郎")), QStringLiteral("長谷川寿限")},
             Case{board::RankValueField(45), QStringLiteral("    45")},
             Case{board::RankValueField(123456), QStringLiteral("123456")},
             Case{board::RankTodayField(12), QStringLiteral(" 12")},
             Case{board::RankTodayField(1234), QStringLiteral("234")},
             Case{board::RankTotalField(345), QStringLiteral("  345")},
             // Points taken away: the sign goes first when the field is too narrow.
             Case{board::RankTodayField(-5), QStringLiteral(" -5")},
             Case{board::RankTotalField(-7), QStringLiteral("   -7")},
             Case{board::RankTotalField(-12345), QStringLiteral("12345")},
             Case{board::RankNameField(QString()), QString(5, QChar(0x3000))},
         })
        EXPECT_EQ(c.got, c.want);
}

TEST_F(Ranking, BestTimesShareAPlaceAndThoseWithoutATimeComeLast) {
    // Two pupils at 45 share place 2 and the next takes place 4; 99998 is a failed run, shown
    // *失敗*, placed before 田中 who has no time.
    roster({{1, QStringLiteral("山田太郎"), 4, 45},
            {2, QStringLiteral("佐藤"), 3, 45},
            {3, QStringLiteral("鈴木一郎"), 3, 38},
            {4, QStringLiteral("高橋"), 5, 50},
            {5, QStringLiteral("田中"), 4},
            {6, QStringLiteral("伊藤"), 1, 99998}});
    st.pupil.CurrentPupil = 1;

    // Rows read place, grade mark or ● for the signed-in pupil, name, value, then ● again or a
    // full-width blank.
    EXPECT_EQ(board::RankingRows(Level, Time, Total, QStringLiteral("全学年")),
              (QStringList{QStringLiteral(" 1③鈴木一郎　    38 　"), QStringLiteral(" 2③佐藤　　　    45 　"),
                           QStringLiteral(" 2●山田太郎　    45 ●"), QStringLiteral(" 4⑤高橋　　　    50 　"),
                           QStringLiteral(" 5①伊藤　　　*失敗* 　"), QStringLiteral("--④田中　　　------ 　")}));
    // The board state keeps the whole ranking from index 1: six pupils, first place pupil 3 with
    // key 38.
    EXPECT_EQ(st.board.RankCount, 6);
    EXPECT_EQ(st.board.RankPupilsSorted[1], 3);
    EXPECT_EQ(st.board.RankKeys[1], 38);

    // The graph's rows: a wider place and a longer dash.
    const QStringList graph = board::RankingRows(Level, Time, Total, QStringLiteral("全学年"), board::RankRowStyle::Graph);
    EXPECT_EQ(graph.first(), QStringLiteral("  1③鈴木一郎　    38 　"));
    EXPECT_EQ(graph.last(), QStringLiteral("---④田中　　　------ 　"));

    // Third-graders keep their places among the whole roster.
    EXPECT_EQ(board::RankingRows(Level, Time, Total, QStringLiteral("小３")),
              (QStringList{QStringLiteral(" 1③鈴木一郎　    38 　"), QStringLiteral(" 2③佐藤　　　    45 　")}));
    // A filter text that names no group keeps no one.
    EXPECT_TRUE(board::RankingRows(Level, Time, Total, QStringLiteral("大人")).isEmpty());
}

TEST_F(Ranking, TodaysPointsHideThoseWithoutPointsTodayButCountThem) {
    // 0 today and 2000 in total ranks before 1 today and 10 in total.
    roster({{1, QStringLiteral("山田"), 4, 99999, 0, 2000},
            {2, QStringLiteral("佐藤"), 4, 99999, 1, 10},
            {3, QStringLiteral("鈴木"), 4, 99999, 1, 10}});
    // Pupil 3 is signed in, so 鈴木's row carries ●; 山田 holds place 1 yet is hidden, so the first
    // row shows place 2.
    st.pupil.CurrentPupil = 3;
    // Of two equal keys the one further back in the roster comes first, as the shared sort has it.
    EXPECT_EQ(board::RankingRows(Level, Points, Today, QStringLiteral("全学年")),
              (QStringList{QStringLiteral(" 2●鈴木　　　  1/   10"), QStringLiteral(" 2④佐藤　　　  1/   10")}));
}

TEST_F(Ranking, TotalPointsTieOnTheTotalAlone) {
    roster({{1, QStringLiteral("山田"), 4, 99999, 5, 300},
            {2, QStringLiteral("佐藤"), 4, 99999, 0, 300},
            {3, QStringLiteral("鈴木"), 4, 99999, 0, 500}});
    // 山田 with 5 today and 佐藤 with none share place 2 on the total of 300.
    EXPECT_EQ(board::RankingRows(Level, Points, Total, QStringLiteral("全学年")),
              (QStringList{QStringLiteral(" 1④鈴木　　　  0/  500"), QStringLiteral(" 2④山田　　　  5/  300"),
                           QStringLiteral(" 2④佐藤　　　  0/  300")}));
    // A board that has not chosen an order ranks by the total.
    EXPECT_EQ(board::RankingRows(Level, Points, fw::BoardState{}.PointsOrder, QStringLiteral("全学年")).first(),
              QStringLiteral(" 1④鈴木　　　  0/  500"));
}

TEST_F(Ranking, AHugeTotalStillRanksFirst) {
    roster({{1, QStringLiteral("山田"), 4, 99999, 0, 10}, {2, QStringLiteral("佐藤"), 4, 99999, 0, 3000000}});
    // A total of 3000000 against 10 must still come out on top.
    const QStringList rows = board::RankingRows(Level, Points, Total, QStringLiteral("全学年"));
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral(" 1④佐藤"))) << rows.first().toStdString();
}

TEST_F(Ranking, PlacesFromAHundredShowTheirLastDigits) {
    QList<Pupil> pupils;
    // Pupil i ran i seconds, so each pupil's place equals its number.
    for (int i = 1; i <= 101; ++i) pupils << Pupil{i, QStringLiteral("生徒%1").arg(i), 4, i};
    roster(pupils);
    const QStringList rows = board::RankingRows(Level, Time, Total, QStringLiteral("全学年"));
    ASSERT_EQ(rows.size(), 101);
    // Board place 100 shows its last two digits, 00; the name 生徒100 fills five places and needs no
    // padding.
    EXPECT_EQ(rows[99], QStringLiteral("00④生徒100   100 　"));
    EXPECT_EQ(board::RankingRows(Level, Time, Total, QStringLiteral("全学年"), board::RankRowStyle::Graph)[100],
              QStringLiteral("101④生徒101   101 　"));
}

TEST_F(Ranking, AScoredLevelPutsTheHighestScoreFirst) {
    roster({{1, QStringLiteral("山田"), 4, 80}, {2, QStringLiteral("佐藤"), 4}, {3, QStringLiteral("鈴木"), 4, 95}});
    // Kind 2 ranks the highest score first; 佐藤 with no time still goes last.
    st.identity.LevelKind[Level] = 2;
    EXPECT_EQ(board::RankingRows(Level, Time, Total, QStringLiteral("全学年")),
              (QStringList{QStringLiteral(" 1④鈴木　　　    95 　"), QStringLiteral(" 2④山田　　　    80 　"),
                           QStringLiteral("--④佐藤　　　------ 　")}));
}

}  // namespace
