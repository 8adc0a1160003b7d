// The graph screen of the level board, driven as a pupil or the teacher drives it: the graphs on the
// screen, pages of three, other pupils, printing on A4 (to PDF files here).
#include "framework/board/graphpage.h"
#include "framework/board/seisekitime1.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/private_cups.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Stand : public plat::Form {
public:
    explicit Stand(const QString& name) : plat::Form(name) {}
};

// pdftotext of some pages, blanks of either width squeezed to one.
QString pdfText(const QString& path, int first = 0, int last = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (first > 0) args << QStringLiteral("-f") << QString::number(first) << QStringLiteral("-l") << QString::number(last);
    args << path << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\x{3000}]+")), QStringLiteral(" "));
}

int pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(20000);
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class GraphScreen : public ::testing::Test {
protected:
    tsupport::TestEnv env;   // 2026-06-15 10:00
    tsupport::Installation inst;
    QTemporaryDir pdfs;
    fw::State& st = fw::S();
    board::seisekitime1* b = nullptr;
    board::GraphPage* g = nullptr;

    void SetUp() override { plat::printToPdfFolder(pdfs.path()); }
    void TearDown() override { plat::printToPdfFolder(QString()); }

    // Levels with pass time 60; the roster 山田 (1, 小４), 佐藤 (2, 小５), 師匠 (99), 休学 (5, status 2),
    // or the lines given.
    void install(int levels, const QStringList& roster = {}) {
        inst.writeStandardSetup();
        inst.writeRoster(!roster.isEmpty() ? roster
                                           : QStringList{QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                                                         QStringLiteral("2,2015,0,0,\"佐藤　花子\",0,\"\",\"\""),
                                                         QStringLiteral("5,2015,0,0,\"休学\",2,\"\",\"\""),
                                                         QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")});
        QList<QList<double>> criteria;
        for (int i = 1; i <= levels; ++i) criteria << QList<double>{60, 120, 30, 3, 1, 0, 0, 7, 1};
        inst.writeCriteria(criteria);
        tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
        programs::vu::install();
        fw::program().SingleInstance = false;
        plat::registerForm(QStringLiteral("MainFrm"), [] { return new Stand(QStringLiteral("MainFrm")); });
        fw::LoadStartupData();
        auto& id = st.identity;
        id.ProgramTitle = QStringLiteral("約分");
        id.LevelCount = levels;
        id.LastLevel = levels;
        fw::program().AllLevelsOpen = 1;
        for (int i = 1; i <= levels; ++i) {
            id.LevelNames[i] = QStringLiteral("レベル%1").arg(i);
            id.LevelKind[i] = 1;
        }
        // The sign-in list as the sign-in screen leaves it.
        practice::RebuildRoster(*practice::ReadRoster(st.folders.CommonFolder + QStringLiteral("新名簿.txt")), 0,
                                QStringLiteral("全学年"), 2026);
        st.roster.GradeFilter = QStringLiteral("全学年");
    }
    void signIn(int pupil, const QString& name) {
        st.pupil.CurrentPupil = pupil;
        st.pupil.CurrentPupilName = name.leftJustified(20, u' ');
        st.pupil.PupilStartTimer = plat::secondsSinceMidnight();
    }
    void runs(int pupil, int level, QList<int> seconds) {
        QList<fw::ResultRecord> rs;
        int day = int(seconds.size());
        for (int s : seconds) rs << tsupport::resultRecord(plat::today().addDays(-day--), pupil, level, s);
        tsupport::appendResults(inst.resultsFile(), rs);
    }
    // The board, its per-pupil view and "グラフ".
    void openGraphs() {
        fw::ComputeResultStatistics();
        plat::showForm(QStringLiteral("seisekitime1"));
        b = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
        ASSERT_NE(b, nullptr);
        g = b->graphPage;
        QTest::mouseClick(b->Option2[2], Qt::LeftButton);
        ASSERT_TRUE(b->Command17->isVisible());
        QTest::mouseClick(b->Command17, Qt::LeftButton);
    }
    static void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
    }
    static QStringList rowsOf(QListWidget* list) {
        QStringList out;
        for (int r = 0; r < list->count(); ++r) out << list->item(r)->text();
        return out;
    }
    static QList<int> selectedRows(QListWidget* list) {
        QList<int> out;
        for (int r = 0; r < list->count(); ++r)
            if (list->item(r)->isSelected()) out << r;
        return out;
    }
    // Picture12 is 10680 x 9420 twips: V = 5340, S = 3140; the centre of a run's dot in a slot.
    QColor dotColour(int slot, int k, int n, int seconds, int scale) const {
        const double x = 5340 * (0.2 + 0.7 * k / n);
        const double y = (0.05 + 0.3 * slot) * 9420 + 3140 * (0.8 - 0.7 * seconds / scale);
        return g->Picture12->colorAt(x, y);
    }
};

TEST(GraphPages, ThreeSlotsAPage) {
    const double H = 16838;
    const auto placed = board::GraphSlots({1, 2, 3, 4, 5}, 1, 5, H);
    ASSERT_EQ(placed.size(), 5u);
    struct Want { int level; double top; bool newPage; };
    const Want want[] = {{1, 0.05 * H, false}, {2, 0.35 * H, false}, {3, 0.65 * H, false}, {4, 0.05 * H, true},
                         {5, 0.35 * H, false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(placed[i].level, want[i].level);
        EXPECT_NEAR(placed[i].top, want[i].top, 1e-6) << i;
        EXPECT_EQ(placed[i].newPage, want[i].newPage) << i;
    }
    EXPECT_TRUE(board::GraphSlots({}, 1, 5, H).empty());
    const auto some = board::GraphSlots({2, 5}, 1, 5, H);
    EXPECT_EQ(some[1].level, 5);
    EXPECT_NEAR(some[1].top, 0.35 * H, 1e-6);
}

TEST_F(GraphScreen, GraphButtonDrawsTheSignedInPupilsFirstThreeLevels) {
    install(4);
    runs(1, 1, {30});
    runs(1, 2, {40});
    runs(2, 1, {20});
    signIn(1, QStringLiteral("山田　太郎"));
    openGraphs();

    EXPECT_FALSE(g->Command24[1]->isVisible());   // printing is for the teacher
    EXPECT_TRUE(b->Picture11->isVisible());
    EXPECT_EQ(b->twips(b->Picture11).topLeft(), QPoint(120, 1740));
    EXPECT_EQ(rowsOf(g->List3), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(selectedRows(g->List3), (QList<int>{0, 1, 2}));
    EXPECT_FALSE(g->List2->isVisible());
    EXPECT_TRUE(g->Command25->isVisible());
    EXPECT_EQ(g->GraphPupil, 1);
    EXPECT_EQ(g->GraphLevel, 3);
    EXPECT_EQ(st.board.RecordDayWindow, 3650);

    // Places and points of level 1 come from the graph's own rankings.
    EXPECT_EQ(g->Figures[1].timeRank, QStringLiteral("  2"));
    EXPECT_EQ(g->Figures[1].pointsRank, QStringLiteral("  2"));
    EXPECT_EQ(g->Figures[1].points, 11);
    EXPECT_EQ(g->Figures[1].sitePupilCount, 2);
    EXPECT_EQ(g->Figures[1].sitePointsSum, 30);
    // The last graph drawn is level 3, where no one has a time.
    EXPECT_EQ(rowsOf(g->List4[1]).filter(QStringLiteral("---●山田　太郎------ ●")).size(), 1);
    EXPECT_EQ(g->Figures[3].timeRank, QStringLiteral("---"));

    const QColor red(255, 0, 0);
    EXPECT_EQ(dotColour(0, 1, 1, 30, 40), red);
    EXPECT_EQ(dotColour(1, 1, 1, 40, 50), red);
    EXPECT_EQ(g->Picture12->colorAt(5340 * 0.9, 0.65 * 9420 + 3140 * 0.5), QColor(128, 255, 255));   // level 3: no run

    // Another pupil's level 1 list; then back.
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    EXPECT_TRUE(g->List2->isVisible());
    EXPECT_EQ(rowsOf(g->List2), (QStringList{QStringLiteral(" /  師匠/99"), QStringLiteral("小４ /  山田　太郎/1"),
                                             QStringLiteral("小５ /  佐藤　花子/2")}));
    clickRow(g->List2, 2, Qt::NoModifier);
    EXPECT_EQ(g->GraphPupil, 2);
    EXPECT_EQ(g->Figures[1].timeRank, QStringLiteral("  1"));
    EXPECT_EQ(dotColour(0, 1, 1, 20, 30), red);
    EXPECT_NE(dotColour(1, 1, 1, 40, 50), red);   // 山田's level 2 is gone

    QTest::mouseClick(g->Command18, Qt::LeftButton);
    EXPECT_FALSE(b->Picture11->isVisible());
}

TEST_F(GraphScreen, TheFourthChosenLevelStartsANewPage) {
    install(5);
    runs(1, 2, {40});
    runs(1, 4, {30});
    signIn(1, QStringLiteral("山田　太郎"));
    openGraphs();
    const QColor red(255, 0, 0), blue(0, 0, 255);
    EXPECT_EQ(dotColour(1, 1, 1, 40, 50), red);
    clickRow(g->List3, 3);
    clickRow(g->List3, 4);
    EXPECT_EQ(selectedRows(g->List3), (QList<int>{0, 1, 2, 3, 4}));
    // Only the second page stays: level 4 in the first slot, level 5 (no run) in the second.
    EXPECT_EQ(dotColour(0, 1, 1, 30, 40), red);
    EXPECT_NE(dotColour(1, 1, 1, 40, 50), red);
    EXPECT_NE(dotColour(1, 1, 1, 40, 50), blue);

    // No level chosen: the picture is cleared.
    for (int r : {0, 1, 2, 3, 4}) clickRow(g->List3, r);
    EXPECT_TRUE(selectedRows(g->List3).isEmpty());
    EXPECT_EQ(dotColour(0, 1, 1, 30, 40), QColor(128, 255, 255));
}

TEST_F(GraphScreen, RunsBeyondTheTopOfTheScaleStayInTheirOwnSlot) {
    install(3);
    runs(1, 1, {30});
    runs(1, 2, {1200, 1500});
    runs(1, 3, {1799});
    signIn(1, QStringLiteral("山田　太郎"));
    openGraphs();
    const QColor red(255, 0, 0), blue(0, 0, 255), back(128, 255, 255);
    EXPECT_EQ(dotColour(0, 1, 1, 30, 40), red);
    // The scale tops at 1000 seconds: both runs of level 2 stand at the top of its slot, the run of
    // 1799 seconds at the top of the third.
    EXPECT_EQ(dotColour(1, 1, 2, 1000, 1000), red);
    EXPECT_EQ(dotColour(1, 2, 2, 1000, 1000), blue);
    EXPECT_EQ(dotColour(2, 1, 1, 1000, 1000), red);
    // Where they would stand on a scale without a top lies the slot above, left as it was.
    EXPECT_EQ(dotColour(1, 1, 2, 1200, 1000), back);
    EXPECT_EQ(dotColour(1, 2, 2, 1500, 1000), back);
    EXPECT_EQ(dotColour(2, 1, 1, 1799, 1000), back);
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(GraphScreen, PrintButtonIsForNamesThatContainTheTeachersWord) {
    struct Case { const char* name; bool shown; };
    for (const Case& c : {Case{"師匠", true}, Case{" 師匠 ", true}, Case{"大師匠さん", true}, Case{"山田　太郎", false}}) {
        plat::unloadAllForms();
        plat::doEvents();
        install(3);
        signIn(99, QString::fromUtf8(c.name));
        openGraphs();
        EXPECT_EQ(g->Command24[1]->isVisible(), c.shown) << c.name;
    }
}

TEST_F(GraphScreen, TheTeacherPrintsEachChosenPupilAsADocumentOfItsOwn) {
    install(5);
    runs(1, 1, {30});
    runs(2, 1, {20});
    runs(2, 4, {50});
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    ASSERT_TRUE(g->Command24[1]->isVisible());

    // No pupil chosen: the graphs of the graph pupil, here the teacher.
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    EXPECT_EQ(pdfPages(plat::printedPdfFiles()[0]), 1);
    const QString own = pdfText(plat::printedPdfFiles()[0]);
    EXPECT_TRUE(own.contains(QStringLiteral("師匠"))) << own.toStdString();
    EXPECT_TRUE(own.contains(QStringLiteral("約分 レベル3"))) << own.toStdString();
    EXPECT_FALSE(own.contains(QStringLiteral("約分 レベル4")));

    // Two pupils and all five levels: one job each, in the list's order; the fourth level on sheet 2.
    plat::printToPdfFolder(pdfs.path());
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    clickRow(g->List2, 2);
    clickRow(g->List2, 1);
    for (int r : {3, 4}) clickRow(g->List3, r);
    EXPECT_EQ(g->GraphPupil, 2);   // on the screen the last chosen pupil stays
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    const QStringList files = plat::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    for (const QString& f : files) EXPECT_EQ(pdfPages(f), 2);
    const QString first = pdfText(files[0], 1, 1), second = pdfText(files[1], 1, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("山田 太郎"))) << first.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("佐藤 花子"))) << second.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("約分 レベル1")) && first.contains(QStringLiteral("約分 レベル3")));
    const QString sheet2 = pdfText(files[1], 2, 2);
    EXPECT_TRUE(sheet2.contains(QStringLiteral("約分 レベル4")) && sheet2.contains(QStringLiteral("約分 レベル5")));
    EXPECT_TRUE(sheet2.contains(QStringLiteral("佐藤 花子")));   // every sheet's first slot names the pupil
    EXPECT_TRUE(sheet2.contains(QStringLiteral("50秒"))) << sheet2.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("20秒")));
}

// Where each summary text of a page stands, and the ink it left there: the page's drawing worked out
// again for each slot gives the texts and their places; the rendered page gives the ink inside the
// text's own line (its leading blanks left out).
struct SummaryInk {
    QString text;
    QRect ink;   // pixels of the rendered page
};
std::vector<SummaryInk> summaryInk(const board::GraphPage* g, const QImage& page, QColor back, double pxPerTwip,
                                   plat::Canvas& measure, bool printing, int levels) {
    const double W = measure.width(), H = measure.height(), V = W / 2;
    const board::GraphWindow window = board::ReadGraphWindow();
    const double savedSize = measure.fontSize;
    auto inked = [&](int x, int y) {
        const QColor c = page.pixelColor(x, y);
        return std::max({std::abs(c.red() - back.red()), std::abs(c.green() - back.green()),
                         std::abs(c.blue() - back.blue())}) > 80;
    };
    std::vector<SummaryInk> out;
    for (int level = 1; level <= levels; ++level) {
        board::GraphInput in;
        in.width = W;
        in.height = H;
        in.top = (0.05 + 0.3 * (level - 1)) * H;
        in.printing = printing;
        in.pupil = g->GraphPupil;
        in.level = level;
        in.levelCount = levels;
        in.now = plat::oaToday() + plat::oaTimeOfDay();
        in.figures = g->Figures[std::size_t(level)];
        for (const board::GraphStep& s : board::BuildGraph(in, window.records).steps) {
            if (s.kind != board::GraphStep::Text || std::abs(s.x1 - 1.05 * V) > 0.5) continue;
            measure.fontSize = s.fontSize;
            qsizetype lead = 0;
            while (lead < s.text.size() && (s.text[lead] == u' ' || s.text[lead] == QChar(0x3000))) ++lead;
            const QRect line(QPoint(int(std::floor((s.x1 + measure.textWidth(s.text.left(lead))) * pxPerTwip)),
                                    int(std::floor(s.y1 * pxPerTwip))),
                             QPoint(int(std::ceil((s.x1 + measure.textWidth(s.text)) * pxPerTwip)),
                                    int(std::ceil((s.y1 + measure.textHeight()) * pxPerTwip))));
            QRect ink;
            for (int y = line.top(); y <= line.bottom() && y < page.height(); ++y)
                for (int x = line.left(); x <= line.right() && x < page.width(); ++x)
                    if (inked(x, y)) ink |= QRect(x, y, 1, 1);
            out.push_back({s.text, ink});
        }
    }
    measure.fontSize = savedSize;
    return out;
}

// Every summary text shows, and no two stand over each other.
void expectApart(const std::vector<SummaryInk>& texts, int expected) {
    ASSERT_EQ(int(texts.size()), expected);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].ink.isEmpty()) << texts[i].text.toStdString();
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(texts[i].ink.intersects(texts[j].ink))
                << "\"" << texts[i].text.toStdString() << "\" and \"" << texts[j].text.toStdString() << "\"";
    }
}

// The summary beside each graph as the screen shows it and as the paper prints it: the site's average
// points and "(塾平均)" below them do not stand over each other, nor any other two texts.
TEST_F(GraphScreen, NoSummaryTextStandsOverAnother) {
    install(3);
    runs(1, 1, {30, 25});
    runs(1, 2, {40});
    runs(2, 1, {20});
    runs(2, 2, {50});
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    b->resize(1024, 768);   // the design's size: the picture shown pixel for pixel
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    clickRow(g->List2, 1, Qt::NoModifier);   // 山田
    ASSERT_EQ(g->GraphPupil, 1);
    ASSERT_GT(g->Figures[1].sitePupilCount, 0);   // the site's average is printed

    // Levels 1 and 2: ten lines each; level 3, where no one has a run: lines 1..4, 6..8 and "(塾平均)".
    const int texts = 10 + 10 + 8;
    const QImage screen = g->Picture12->grab().toImage();
    ASSERT_EQ(screen.width(), 10680 / 15);
    plat::KeptPicture measure;
    measure.setTwipsSize(10680, 9420);
    {
        SCOPED_TRACE("screen");
        expectApart(summaryInk(g, screen, QColor(128, 255, 255), 1.0 / 15, measure, false, 3), texts);
    }

    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), plat::printedPdfFiles()[0],
                                             pdfs.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    const QImage paper(pdfs.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(paper.isNull());
    {
        SCOPED_TRACE("paper");
        expectApart(summaryInk(g, paper, Qt::white, 150.0 / 1440, plat::printer(), true, 3), texts);
    }
}

// The drawings of a page's slots worked out again as the graph screen works them out.
std::vector<board::GraphDrawing> pageDrawings(const board::seisekitime1* b, const board::GraphPage* g,
                                              plat::Canvas& target, bool printing, int levels) {
    const auto& st = fw::S();
    const board::GraphWindow window = board::ReadGraphWindow();
    std::vector<board::GraphDrawing> out;
    for (int level = 1; level <= levels; ++level) {
        board::GraphInput in;
        in.width = target.width();
        in.height = target.height();
        in.top = (0.05 + 0.3 * (level - 1)) * target.height();
        in.printing = printing;
        in.fontSize = g->GraphFontSize;
        in.pupil = g->GraphPupil;
        in.level = level;
        in.levelCount = levels;
        in.heading = st.roster.RosterNames[std::size_t(g->GraphPupil)];
        in.title = st.identity.ProgramTitle + u' ' + b->Label3[std::size_t(level)]->text();
        in.now = plat::oaToday() + plat::oaTimeOfDay();
        in.figures = g->Figures[std::size_t(level)];
        in.foreColor = target.foreColor;
        out.push_back(board::BuildGraph(in, window.records));
    }
    return out;
}

// A label: a text inside the graph, below the slot's second rule and left of the summary.
bool isLabel(const board::GraphStep& s, double slotTop, double W, double H) {
    const double S = H / 3;
    return s.kind == board::GraphStep::Text && s.y1 > slotTop + 0.09 * S && s.x1 < 1.05 * W / 2 - 0.5;
}

std::vector<board::GraphDrawing> withoutLabels(std::vector<board::GraphDrawing> page, double W, double H) {
    for (std::size_t i = 0; i < page.size(); ++i)
        std::erase_if(page[i].steps, [&](const board::GraphStep& s) {
            return isLabel(s, (0.05 + 0.3 * double(i)) * H, W, H);
        });
    return page;
}

// Each label of a page and its ink: what the page shows and the page drawn without its labels lacks,
// inside the label's own line.
std::vector<SummaryInk> labelInk(const std::vector<board::GraphDrawing>& page, const QImage& shown,
                                 const QImage& bare, double pxPerTwip, plat::Canvas& measure) {
    const double W = measure.width(), H = measure.height();
    const double savedSize = measure.fontSize;
    std::vector<SummaryInk> out;
    for (std::size_t i = 0; i < page.size(); ++i) {
        for (const board::GraphStep& s : page[i].steps) {
            if (!isLabel(s, (0.05 + 0.3 * double(i)) * H, W, H)) continue;
            measure.fontSize = s.fontSize;
            const QRect line(QPoint(int(std::floor(s.x1 * pxPerTwip)), int(std::floor(s.y1 * pxPerTwip))),
                             QPoint(int(std::ceil((s.x1 + measure.textWidth(s.text)) * pxPerTwip)),
                                    int(std::ceil((s.y1 + measure.textHeight()) * pxPerTwip))));
            QRect ink;
            for (int y = std::max(0, line.top()); y <= line.bottom() && y < shown.height(); ++y)
                for (int x = std::max(0, line.left()); x <= line.right() && x < shown.width(); ++x) {
                    const QColor a = shown.pixelColor(x, y), c = bare.pixelColor(x, y);
                    if (std::max({std::abs(a.red() - c.red()), std::abs(a.green() - c.green()),
                                  std::abs(a.blue() - c.blue())}) > 80)
                        ink |= QRect(x, y, 1, 1);
                }
            out.push_back({s.text, ink});
        }
    }
    measure.fontSize = savedSize;
    return out;
}

// Each label stands at least 9 pixels high and clear of every other.
void expectReadable(const std::vector<SummaryInk>& labels, const QStringList& expected) {
    QStringList texts;
    for (const SummaryInk& l : labels) texts << l.text;
    for (const QString& t : expected) EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_GE(labels[i].ink.height(), 9) << labels[i].text.toStdString();
        for (std::size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE(labels[i].ink.intersects(labels[j].ink))
                << "\"" << labels[i].text.toStdString() << "\" and \"" << labels[j].text.toStdString() << "\"";
    }
}

QImage pdfPage(const QString& pdf, const QString& png) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), pdf, png});
    render.waitForFinished(60000);
    return QImage(png + QStringLiteral(".png"));
}

// The value and date labels of the graphs as the screen shows them at 1024 x 768 and as the A4 page
// prints them: forty new bests, one run, and a first run at the top of the scale with a last one near
// the run axis, where the labels crowd each other.
TEST_F(GraphScreen, EveryLabelIsReadableAndStandsClearOfTheOthers) {
    install(3);
    QList<int> faster;   // 40 new bests, 60 seconds down to 12: labels crowd each other
    for (int i = 0; i < 40; ++i) faster << 60 - i * 48 / 39;
    runs(1, 1, faster);
    runs(1, 2, {30});
    runs(1, 3, {58, 40, 5});
    runs(2, 1, {20});
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    b->resize(1024, 768);
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    clickRow(g->List2, 1, Qt::NoModifier);   // 山田
    ASSERT_EQ(g->GraphPupil, 1);
    const QStringList expected{QStringLiteral("12秒"), QStringLiteral("06/14"), QStringLiteral("60秒"),
                               QStringLiteral("0秒"),  QStringLiteral("30秒"),  QStringLiteral("58秒"),
                               QStringLiteral("5秒"),  QStringLiteral("2026/05/06")};

    const QImage screen = g->Picture12->grab().toImage();
    ASSERT_EQ(screen.width(), 10680 / 15);
    plat::KeptPicture redrawn, bare;
    for (plat::KeptPicture* p : {&redrawn, &bare}) {
        p->backColor = g->Picture12->backColor;
        p->setTwipsSize(10680, 9420);
        p->cls();
    }
    const auto page = pageDrawings(b, g, redrawn, false, 3);
    for (const auto& d : page) {
        redrawn.drawWidth = 5;
        board::PaintGraph(redrawn, d);
    }
    ASSERT_EQ(redrawn.image().convertToFormat(QImage::Format_RGB32), screen.convertToFormat(QImage::Format_RGB32));
    for (const auto& d : withoutLabels(page, 10680, 9420)) {
        bare.drawWidth = 5;
        board::PaintGraph(bare, d);
    }
    {
        SCOPED_TRACE("screen");
        expectReadable(labelInk(page, screen, bare.image(), 1.0 / 15, redrawn), expected);
    }

    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    ASSERT_EQ(plat::printedPdfFiles().size(), 1);
    plat::Printer& pr = plat::printer();
    const auto paper = pageDrawings(b, g, pr, true, 3);
    pr.setPaperSize(plat::Printer::PaperA4);
    pr.setOrientation(plat::Printer::Portrait);
    for (const auto& d : withoutLabels(paper, pr.width(), pr.height())) {
        pr.drawWidth = 30;
        board::PaintGraph(pr, d);
    }
    ASSERT_TRUE(pr.endDoc());
    const QStringList files = plat::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    const QImage printed = pdfPage(files[0], pdfs.filePath(QStringLiteral("printed")));
    const QImage printedBare = pdfPage(files[1], pdfs.filePath(QStringLiteral("bare")));
    ASSERT_FALSE(printed.isNull());
    ASSERT_EQ(printed.size(), printedBare.size());
    {
        SCOPED_TRACE("paper");
        expectReadable(labelInk(paper, printed, printedBare, 150.0 / 1440, pr), expected);
    }
}

// Pupils whose names share a part, as the rankings show them: 佐々木　健太 and 佐々木　健二 both as
// "佐々木　健", 田中 inside 田中　颯太. Each pupil's summary, on the screen and on paper, carries the
// pupil's own places and points.
TEST_F(GraphScreen, PupilsWhoseNamesShareAPartEachGetTheirOwnFigures) {
    install(1, {QStringLiteral("3,2016,0,0,\"佐々木　健太\",0,\"\",\"\""),
                QStringLiteral("4,2016,0,0,\"佐々木　健二\",0,\"\",\"\""),
                QStringLiteral("6,2016,0,0,\"田中　颯太\",0,\"\",\"\""),
                QStringLiteral("7,2016,0,0,\"田中\",0,\"\",\"\""),
                QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")});
    // Times 20, 30, 40, 50 seconds: places 1 to 4 by time and by points (19, 11, 6 and 5 points).
    runs(3, 1, {20});
    runs(6, 1, {30});
    runs(4, 1, {40});
    runs(7, 1, {50});
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    b->resize(1024, 768);
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    auto rowOf = [&](const QString& text) {
        const auto found = g->List2->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? -1 : g->List2->row(found[0]);
    };
    const int kenji = rowOf(QStringLiteral("小４ /  佐々木　健二/4")), tanaka = rowOf(QStringLiteral("小４ /  田中/7"));
    ASSERT_GE(kenji, 0);
    ASSERT_GE(tanaka, 0);

    struct Want { int pupil, row, place, points; };
    // The site: four pupils with points, 41 in all.
    const auto figures = [](const Want& w) {
        board::GraphFigures f;
        f.timeRank = f.pointsRank = QStringLiteral("  %1").arg(w.place);
        f.points = w.points;
        f.sitePupilCount = 4;
        f.sitePointsSum = 41;
        return f;
    };
    // The graph picture as the screen shows it, against the page drawn anew with given figures.
    const auto drawnWith = [&](const board::GraphFigures& f) {
        plat::KeptPicture p;
        p.backColor = g->Picture12->backColor;
        p.setTwipsSize(10680, 9420);
        p.cls();
        board::GraphFigures kept = g->Figures[1];
        g->Figures[1] = f;
        const auto page = pageDrawings(b, g, p, false, 1);
        g->Figures[1] = kept;
        for (const auto& d : page) {
            p.drawWidth = 5;
            board::PaintGraph(p, d);
        }
        return p.image().convertToFormat(QImage::Format_RGB32);
    };
    const Want wants[] = {{4, kenji, 3, 6}, {7, tanaka, 4, 5}};
    const Want others[] = {{3, -1, 1, 19}, {6, -1, 2, 11}};   // whose rows the names also match
    for (std::size_t i = 0; i < 2; ++i) {
        const Want& w = wants[i];
        SCOPED_TRACE(w.pupil);
        clickRow(g->List2, w.row, Qt::NoModifier);
        ASSERT_EQ(g->GraphPupil, w.pupil);
        const QImage shown = g->Picture12->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shown == drawnWith(figures(w)));
        EXPECT_FALSE(shown == drawnWith(figures(others[i])));
    }

    // On paper: both chosen, one document each.
    clickRow(g->List2, kenji, Qt::NoModifier);
    clickRow(g->List2, tanaka);
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    const QStringList files = plat::printedPdfFiles();
    ASSERT_EQ(files.size(), 2);
    static const QRegularExpression place(QStringLiteral("順位 (\\d+)位")), points(QStringLiteral("獲得ポイント (\\d+)点"));
    for (int i = 0; i < 2; ++i) {
        const Want& w = wants[kenji < tanaka ? i : 1 - i];   // the documents come in the list's order
        const QString text = pdfText(files[i]);
        SCOPED_TRACE(text.toStdString());
        QStringList places;
        for (auto it = place.globalMatch(text); it.hasNext();) places << it.next().captured(1);
        EXPECT_EQ(places, (QStringList{QString::number(w.place), QString::number(w.place)}));   // by time, by points
        EXPECT_EQ(points.match(text).captured(1), QString::number(w.points));
    }
}

TEST_F(GraphScreen, AFailingPrinterIsReportedOnceAndNothingIsPrinted) {
    install(3);
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    clickRow(g->List2, 1);
    clickRow(g->List2, 2);
    plat::printToPdfFolder(pdfs.filePath(QStringLiteral("no/such/folder")));
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_TRUE(plat::printedPdfFiles().isEmpty());
    EXPECT_TRUE(b->isVisible());
}

// The same on a real print queue of the test's own.
class GraphScreenOnAQueue : public GraphScreen {
protected:
    std::unique_ptr<tsupport::PrivateCups> cups;
    void SetUp() override {
        GraphScreen::SetUp();
        cups = std::make_unique<tsupport::PrivateCups>();
        if (!cups->skipReason().isEmpty()) GTEST_SKIP() << cups->skipReason().toStdString();
        plat::printToPdfFolder(QString());
        ASSERT_TRUE(cups->addQueue(QStringLiteral("class")));
        ASSERT_TRUE(cups->setDefault(QStringLiteral("class")));
    }
    void TearDown() override {
        plat::unloadAllForms();
        plat::doEvents();
        GraphScreen::TearDown();
        cups.reset();
    }
};

TEST_F(GraphScreenOnAQueue, EachPupilsJobIsNamedForThePupilAndARefusingQueueIsReported) {
    install(3);
    runs(1, 1, {30});
    runs(2, 1, {20});
    signIn(99, QStringLiteral("師匠"));
    openGraphs();
    QTest::mouseClick(g->Command25, Qt::LeftButton);
    clickRow(g->List2, 1);
    clickRow(g->List2, 2);
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    EXPECT_TRUE(env.boxes.shown.isEmpty()) << cups->log().toStdString();
    ASSERT_TRUE(cups->waitUntilDone(QStringLiteral("class")));
    EXPECT_EQ(cups->jobTitles(QStringLiteral("class")),
              (QStringList{QStringLiteral("山田　太郎 約分"), QStringLiteral("佐藤　花子 約分")}));
    const QString last = pdfText(cups->outputOf(QStringLiteral("class")));
    EXPECT_TRUE(last.contains(QStringLiteral("佐藤 花子")) && last.contains(QStringLiteral("約分 レベル3")))
        << last.toStdString();

    // The queue refuses jobs: one notice, the board stays, and no job is added.
    ASSERT_TRUE(cups->admin(QStringLiteral("cupsreject"), {QStringLiteral("class")}));
    QTest::mouseClick(g->Command24[1], Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("プリンターが印刷を受け付けていません。印刷できません。"));
    EXPECT_EQ(cups->jobTitles(QStringLiteral("class")).size(), 2);
    EXPECT_TRUE(b->isVisible());
}

}  // namespace
