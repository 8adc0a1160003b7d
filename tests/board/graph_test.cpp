// One pupil's graph of one level worked out from records: scale, dots, new bests, labels, summary.
#include "framework/board/graph.h"
#include "platform/clock.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using board::GraphStep;
const QChar FW(0x3000);
QString fw_(int n) { return QString(n, FW); }

// A target of 12000 x 9000 twips: V = 6000, S = 3000; the first slot at 450.
constexpr double W = 12000, H = 9000, V = 6000, S = 3000, Top = 450;
constexpr int Pupil = 7, Level = 2;
// A line of the labels: 1.2 em of their 9 points, half as large again as the base font.
constexpr double Line = 1.2 * 9 * 20;

class Graph : public ::testing::Test {
protected:
    tsupport::TestEnv env;   // 2026-06-15 10:00
    QDate today = QDate(2026, 6, 15);

    board::GraphInput input() const {
        board::GraphInput in;
        in.width = W;
        in.height = H;
        in.top = Top;
        in.fontSize = 6;
        in.pupil = Pupil;
        in.level = Level;
        in.levelCount = 3;
        in.heading = QStringLiteral("山田　太郎          ");
        in.title = QStringLiteral("約分 レベル2");
        in.now = plat::toOaDate(today) + plat::toOaTime(QTime(10, 0));
        return in;
    }
    fw::ResultRecord run(int seconds, int daysAgo = 0, int pupil = Pupil, int level = Level) const {
        return tsupport::resultRecord(today.addDays(-daysAgo), pupil, level, seconds);
    }
    static std::vector<GraphStep> of(const board::GraphDrawing& g, GraphStep::Kind k) {
        std::vector<GraphStep> out;
        for (const auto& s : g.steps)
            if (s.kind == k) out.push_back(s);
        return out;
    }
    // Whether a text stands at (x, y), to the twip.
    static bool hasText(const board::GraphDrawing& g, double x, double y, const QString& t) {
        for (const auto& s : g.steps)
            if (s.kind == GraphStep::Text && s.text == t && std::abs(s.x1 - x) < 0.5 && std::abs(s.y1 - y) < 0.5)
                return true;
        return false;
    }
    // Where a text at x stands (NaN when there is none).
    static double yOf(const board::GraphDrawing& g, const QString& t, double x) {
        for (const auto& s : g.steps)
            if (s.kind == GraphStep::Text && s.text == t && std::abs(s.x1 - x) < 0.5) return s.y1;
        return std::nan("");
    }
    static QStringList textsAt(const board::GraphDrawing& g, double y) {
        QStringList out;
        for (const auto& s : g.steps)
            if (s.kind == GraphStep::Text && std::abs(s.y1 - y) < 0.5) out << s.text;
        return out;
    }
};

TEST(GraphRules, ScaleOfTheTimeAxis) {
    struct Case { int longest, scale; };
    for (const Case c : {Case{0, 10}, Case{9, 10}, Case{37, 40}, Case{40, 50}, Case{989, 990}, Case{990, 1000},
                         Case{1799, 1000}})
        EXPECT_EQ(board::GraphScaleMax(c.longest), c.scale) << c.longest;
}

TEST(GraphRules, NumberTexts) {
    struct Case { QString got, want; };
    for (const Case& c : {
             Case{board::GraphWholeNumber(0), QString()},
             Case{board::GraphWholeNumber(0.4), QString()},
             Case{board::GraphWholeNumber(2.5), QStringLiteral("3")},
             Case{board::GraphWholeNumber(233.33), QStringLiteral("233")},
             Case{board::GraphWholeNumberOfText(QStringLiteral("  2")), QStringLiteral("2")},
             Case{board::GraphWholeNumberOfText(QStringLiteral("---")), QStringLiteral("---")},
             Case{board::GraphWholeNumberOfText(QString()), QString()},
             Case{board::GraphRightIn(QStringLiteral("1234"), 3), QStringLiteral("234")},
             Case{board::GraphRightIn(QString(), 3), QStringLiteral("   ")},
         })
        EXPECT_EQ(c.got, c.want);
}

// The pupil's own row, by number: the rows cut names to five characters, so two pupils may show
// the same name there, and a short name stands inside a longer one.
TEST(GraphRules, FiguresFromThePupilsOwnRow) {
    const board::GraphRanking points{
        {QStringLiteral("  1④佐々木　健 19/   19"), QStringLiteral("  2④田中　颯太 11/   11"),
         QStringLiteral("  3④佐々木　健  6/    6"), QStringLiteral("  4④田中　　　  5/    5"),
         QStringLiteral("  5④鈴木　　　  0/    0")},
        {3, 6, 4, 7, 8}};
    struct Case { int pupil; QString rank; double points; };
    for (const Case& c : {Case{3, QStringLiteral("  1"), 19}, Case{4, QStringLiteral("  3"), 6},
                          Case{6, QStringLiteral("  2"), 11}, Case{7, QStringLiteral("  4"), 5},
                          Case{8, QStringLiteral("  5"), 0}}) {
        board::GraphFigures f;
        board::TakePointsFigures(points, c.pupil, f);
        EXPECT_EQ(f.pointsRank, c.rank) << c.pupil;
        EXPECT_EQ(f.points, c.points) << c.pupil;
        EXPECT_EQ(f.sitePupilCount, 4);
        EXPECT_EQ(f.sitePointsSum, 41);
    }
    // No row (the grade filter left the pupil out): no place and no points, not those of the graph
    // before; the site's figures all the same.
    board::GraphFigures f;
    board::TakePointsFigures(points, 4, f);
    board::TakePointsFigures(points, 9, f);
    EXPECT_EQ(f.pointsRank, QString());
    EXPECT_EQ(f.points, 0);
    EXPECT_EQ(f.sitePupilCount, 4);

    const board::GraphRanking times{{QStringLiteral("  1④佐々木　健    20 　"), QStringLiteral("  2④田中　颯太    30 　"),
                                     QStringLiteral("---●田中　　　------ ●")},
                                    {3, 6, 7}};
    board::TakeTimeRank(times, 6, f);
    EXPECT_EQ(f.timeRank, QStringLiteral("  2"));
    board::TakeTimeRank(times, 7, f);
    EXPECT_EQ(f.timeRank, QStringLiteral("---"));
    board::TakeTimeRank(times, 4, f);
    EXPECT_EQ(f.timeRank, QString());
}

TEST_F(Graph, WithoutARunTheFrameAndSummaryStandAlone) {
    const board::GraphDrawing g = board::BuildGraph(input(), {run(2000), run(30, 0, 8, 1)});
    EXPECT_EQ(g.runCount, 0);
    EXPECT_EQ(g.scaleMax, 10);
    EXPECT_TRUE(of(g, GraphStep::Dot).empty());
    EXPECT_EQ(g.summary,
              (QStringList{QStringLiteral("回数") + fw_(7) + QStringLiteral("   回"),
                           QStringLiteral("タイム  　　 　    本人 / 塾全体"),
                           fw_(2) + QStringLiteral("順位") + fw_(4) + QStringLiteral("     位"),
                           fw_(2) + QStringLiteral("最高") + fw_(4) + QStringLiteral("       / 2000秒"),
                           QStringLiteral("ポイント  ") + fw_(3),
                           fw_(2) + QStringLiteral("順位") + fw_(4) + QStringLiteral("     位"),
                           fw_(2) + QStringLiteral("獲得ポイント     点"),
                           fw_(12) + QStringLiteral(" (塾平均)")}));
    // Heading, title, the rules and the axes; no labels.
    EXPECT_TRUE(hasText(g, 60, 60, QStringLiteral("山田　太郎          ")));
    EXPECT_TRUE(hasText(g, 4200, Top + 30, QStringLiteral("約分 レベル2")));
    EXPECT_FALSE(hasText(g, 720, Top + 2370, QStringLiteral("0秒")));
    const auto lines = of(g, GraphStep::Line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].y1, Top);
    EXPECT_EQ(lines[1].y1, Top + 270);
    EXPECT_EQ(lines[0].x2, W);
    EXPECT_EQ(lines[2].x1, 1200);   // run axis
    EXPECT_EQ(lines[2].x2, 5400);
    EXPECT_EQ(lines[3].y2, Top + 300);   // time axis up to 0.1 S

    // A level without any result in the window.
    const board::GraphDrawing empty = board::BuildGraph(input(), {});
    EXPECT_TRUE(empty.summary[3].endsWith(QStringLiteral(" /99999秒")));
}

TEST_F(Graph, OneRunIsARedDotAtTheEndOfTheAxisWithItsLabels) {
    const board::GraphDrawing g = board::BuildGraph(input(), {run(30, 3)});
    ASSERT_EQ(g.scaleMax, 40);
    const auto dots = of(g, GraphStep::Dot);
    ASSERT_EQ(dots.size(), 1u);
    const double y = Top + S * (0.8 - 0.7 * 30 / 40);
    EXPECT_DOUBLE_EQ(dots[0].x1, 0.9 * V);
    EXPECT_DOUBLE_EQ(dots[0].y1, y);
    EXPECT_EQ(dots[0].color, 0x0000FFu);
    EXPECT_EQ(dots[0].drawWidth, 5);
    const double x = 0.9 * V - 150;
    for (auto [px, py, t] : std::initializer_list<std::tuple<double, double, QString>>{
             {720, Top + 2370, QStringLiteral("0秒")},
             {720, Top + 300, QStringLiteral("40秒")},
             {720, y - 30, QStringLiteral("30秒")},              // beside the time axis
             {x, Top + 2445, QStringLiteral("2026/06/12")},      // under the run axis
             {x, y + 120, QStringLiteral("30秒")},               // below the dot
             {x, y + 120 + Line, QStringLiteral("2026/06/12")}})
        EXPECT_TRUE(hasText(g, px, py, t)) << t.toStdString() << " at " << px << "," << py;
    EXPECT_EQ(g.summary[0], QStringLiteral("回数") + fw_(7) + QStringLiteral("  1回"));
    EXPECT_EQ(g.summary[3], fw_(2) + QStringLiteral("最高") + fw_(4) + QStringLiteral("   30秒 /   30秒"));
    EXPECT_EQ(g.summary[4], fw_(2) + QStringLiteral("平均") + fw_(4) + QStringLiteral("   30秒 /   30秒"));
}

TEST_F(Graph, NewBestsAreRedAndJoinedAndTheSiteFiguresTakeEveryone) {
    board::GraphInput in = input();
    in.figures.timeRank = QStringLiteral("  2");
    in.figures.pointsRank = QStringLiteral("  1");
    in.figures.points = 345;
    in.figures.sitePupilCount = 3;
    in.figures.sitePointsSum = 700;
    const board::GraphDrawing g = board::BuildGraph(
        in, {run(50), run(25, 0, 9), run(99999, 0, 9), run(40), run(40), run(2500), run(45), run(31),
             run(10, 0, Pupil, 1), run(5, 4000)});
    // 50, 40, 40, 45, 31: the second 40 ties the best and stays blue.
    const auto dots = of(g, GraphStep::Dot);
    ASSERT_EQ(dots.size(), 5u);
    const std::uint32_t red = 0x0000FF, blue = 0xFF0000;
    EXPECT_EQ((std::vector<std::uint32_t>{dots[0].color, dots[1].color, dots[2].color, dots[3].color, dots[4].color}),
              (std::vector<std::uint32_t>{red, red, blue, blue, red}));
    EXPECT_DOUBLE_EQ(dots[4].x1, 0.9 * V);
    EXPECT_DOUBLE_EQ(dots[0].x1, V * (0.2 + 0.7 / 5));
    ASSERT_EQ(g.bests.size(), 3u);
    std::vector<GraphStep> joins;
    for (const auto& l : of(g, GraphStep::Line))
        if (l.drawWidth == 3) joins.push_back(l);
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_DOUBLE_EQ(joins[1].x2, 0.9 * V);
    EXPECT_EQ(joins[1].color, 0u);

    EXPECT_EQ(g.scaleMax, 60);
    EXPECT_EQ(g.summary, (QStringList{
        QStringLiteral("回数") + fw_(7) + QStringLiteral("  5回"),
        QStringLiteral("タイム  　　 　    本人 / 塾全体"),
        fw_(2) + QStringLiteral("順位") + fw_(4) + QStringLiteral("    2位"),
        // site best over every result of the level; averages of the runs under 1800 seconds
        fw_(2) + QStringLiteral("最高") + fw_(4) + QStringLiteral("   31秒 /   25秒"),
        fw_(2) + QStringLiteral("平均") + fw_(4) + QStringLiteral("   41秒 /   39秒"),
        QStringLiteral("ポイント  ") + fw_(3),
        fw_(2) + QStringLiteral("順位") + fw_(4) + QStringLiteral("    1位"),
        fw_(2) + QStringLiteral("獲得ポイント  345点"),
        fw_(12) + QStringLiteral("/  233点"),
        fw_(12) + QStringLiteral(" (塾平均)")}));
    // Summary lines stand 0.08 S apart on the screen from 0.05 S below the slot's top.
    EXPECT_TRUE(hasText(g, 1.05 * V, Top + 150 + 240, g.summary[0]));
    EXPECT_TRUE(hasText(g, 1.05 * V, Top + 150 + 9.5 * 240, g.summary[9]));
}

TEST_F(Graph, RunsAtTheTopOfTheScaleStillTellTheFasterOne) {
    // 1500 and 1200 both stand at the top (1000 seconds); the second is a new best all the same.
    const board::GraphDrawing g = board::BuildGraph(input(), {run(1500), run(1200), run(1300)});
    const auto dots = of(g, GraphStep::Dot);
    ASSERT_EQ(dots.size(), 3u);
    for (const auto& d : dots) EXPECT_DOUBLE_EQ(d.y1, Top + 0.1 * S);
    EXPECT_EQ(dots[1].color, 0x0000FFu);
    EXPECT_EQ(dots[2].color, 0xFF0000u);
    ASSERT_EQ(g.bests.size(), 2u);
    EXPECT_EQ(g.bests.back().timeText, QStringLiteral("1200秒"));
}

TEST_F(Graph, EightNewBestsLabelTheFirstThirdSixthAndLast) {
    // Faster every run; the sixth comes in a new year, so its date is written in full.
    std::vector<fw::ResultRecord> rs;
    const int times[] = {80, 70, 60, 50, 40, 30, 20, 10};
    const int ago[] = {300, 250, 200, 190, 180, 160, 100, 1};
    for (int i = 0; i < 8; ++i) rs.push_back(run(times[i], ago[i]));
    const board::GraphDrawing g = board::BuildGraph(input(), rs);
    ASSERT_EQ(g.bests.size(), 8u);
    QStringList below;   // labels under a dot, 0.01 S below it
    for (const auto& b : g.bests) below << textsAt(g, Top + b.offset + 30);
    EXPECT_EQ(below, (QStringList{QStringLiteral("60秒"), QStringLiteral("30秒")}));
    // Each date a line under its time.
    EXPECT_EQ(textsAt(g, Top + g.bests[2].offset + 30 + Line), QStringList{QStringLiteral("11/27")});
    EXPECT_EQ(textsAt(g, Top + g.bests[5].offset + 30 + Line), QStringList{QStringLiteral("2026/01/06")});
    // The last new best is near the run axis: 0.04 S under it its two lines would run past the slot
    // and onto the date under the axis, so they stand at the nearest place above that date.
    const double lastX = 0.9 * V - 150, lastTime = yOf(g, QStringLiteral("10秒"), lastX);
    EXPECT_DOUBLE_EQ(yOf(g, QStringLiteral("06/14"), lastX), lastTime + Line);
    EXPECT_LE(lastTime + 2 * Line, Top + 2445);
    EXPECT_GT(lastTime + 2 * Line, Top + 2445 - 100);
    // First: beside the axis, where "90秒" at the top of the axis leaves room for it just under
    // its place; its date under the run axis, with the date of the last run.
    const double firstTime = yOf(g, QStringLiteral("80秒"), 720);
    EXPECT_GE(firstTime, Top + 300 + Line);
    EXPECT_LT(firstTime, Top + g.bests[0].offset - 30 + Line / 2);
    EXPECT_TRUE(hasText(g, g.bests[0].x - 150, Top + 2445, QStringLiteral("2025/08/19")));
    EXPECT_TRUE(hasText(g, 0.9 * V - 150, Top + 2445, QStringLiteral("2026/06/14")));

    // Five new bests: only the first and the last are labelled.
    rs.erase(rs.begin(), rs.begin() + 3);
    const board::GraphDrawing five = board::BuildGraph(input(), rs);
    ASSERT_EQ(five.bests.size(), 5u);
    for (int j = 1; j < 4; ++j) EXPECT_TRUE(textsAt(five, Top + five.bests[j].offset + 30).isEmpty()) << j;
}

TEST_F(Graph, WindowFilterHeadingAndPrinting) {
    std::vector<fw::ResultRecord> rs;
    for (int i = 0; i < 1234; ++i) rs.push_back(run(20 + i % 7));
    rs.push_back(run(5, 3650));   // out of the ten-year window
    rs.push_back(run(5, 0, Pupil, 4));   // a level beyond the program's
    board::GraphInput in = input();
    in.plotted = false;          // the pupil is outside the grade filter
    in.top = 0.35 * H;           // a second slot: no heading
    const board::GraphDrawing g = board::BuildGraph(in, rs);
    EXPECT_EQ(g.runCount, 1234);
    EXPECT_EQ(g.summary[0], QStringLiteral("回数") + fw_(7) + QStringLiteral("234回"));
    EXPECT_EQ(g.siteBest, 20);
    EXPECT_TRUE(of(g, GraphStep::Dot).empty());
    EXPECT_TRUE(g.bests.empty());
    EXPECT_TRUE(textsAt(g, 60).isEmpty());

    in = input();
    in.printing = true;
    in.top = 0.05 * H;
    const board::GraphDrawing p = board::BuildGraph(in, {run(30)});
    EXPECT_EQ(of(p, GraphStep::Dot)[0].drawWidth, 30);
    EXPECT_TRUE(hasText(p, 1.05 * V, Top + 150 + 180, p.summary[0]));   // lines 0.06 S apart on paper
    for (const auto& s : p.steps) {
        if (s.kind == GraphStep::Text && s.text == QStringLiteral("約分 レベル2")) {
            EXPECT_EQ(s.fontSize, 18);
        }
    }
}

TEST_F(Graph, ReadsTheNewest20000Records) {
    tsupport::Installation inst;
    inst.writeStandardSetup();
    fw::S().folders.DataFolder = inst.data;
    QList<fw::ResultRecord> rs;
    for (int i = 0; i < 20005; ++i) rs << run(i < 5 ? 1 : 50);
    tsupport::writeResults(inst.resultsFile(), rs);
    std::int64_t shown = 0, last = 0;
    const board::GraphWindow w = board::ReadGraphWindow([&](std::int64_t n) { shown = n; },
                                                        [&](std::int64_t no) { last = no; });
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(shown, 20005);
    EXPECT_EQ(w.firstRead, 6);
    EXPECT_EQ(last, 20005);
    ASSERT_EQ(w.records.size(), 20000u);
    EXPECT_EQ(board::BuildGraph(input(), w.records).siteBest, 50);
}

}  // namespace
