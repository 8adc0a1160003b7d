// The board's result lists as a pupil switches between them: rankings, today's results, a period, the
// pupil's own times, and the grade filter.
#include "framework/board/seisekitime1.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/roster.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/results_support.h"
#include "tests/support/rowpaint_check.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class Stand : public plat::Form {
public:
    explicit Stand(const QString& name) : plat::Form(name) {}
};

QStringList rowsOf(const QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// The rows from the top down, as the list lays them out on the screen.
QStringList shownRows(const QListWidget* l) {
    std::vector<std::pair<int, QString>> rows;
    for (int i = 0; i < l->count(); ++i) rows.emplace_back(l->visualItemRect(l->item(i)).top(), l->item(i)->text());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& r : rows) out << r.second;
    return out;
}

// Three levels, the third a practice level. 山田 (4th grade, signed in) ran level 1 in 95 seconds today
// and timed out at level 2; 佐藤 (3rd grade) ran level 1 in 123 seconds today; 鈴木 (5th grade) in 40
// seconds yesterday. Pass time 60, so 95 s scores 4 points, 123 s 1 and 40 s 6.
class ResultViews : public ::testing::Test {
protected:
    tsupport::TestEnv env;   // Monday 2026-06-15, 10:00
    tsupport::Installation inst;
    fw::State& st = fw::S();
    board::seisekitime1* b = nullptr;
    // The class and its runs; a fixture of its own may change them before the board opens.
    QStringList roster{QStringLiteral("1,2016,0,0,\"山田　太郎\",0,\"\",\"\""),
                       QStringLiteral("2,2017,0,0,\"佐藤　花子\",0,\"\",\"\""),
                       QStringLiteral("3,2015,0,0,\"鈴木\",0,\"\",\"\""),
                       QStringLiteral("99,1980,0,0,\"師匠\",0,\"\",\"\"")};
    QList<fw::ResultRecord> runs{tsupport::resultRecord(plat::today(), 1, 1, 95),
                                 tsupport::resultRecord(plat::today(), 2, 1, 123),
                                 tsupport::resultRecord(plat::today().addDays(-1), 3, 1, 40),
                                 tsupport::resultRecord(plat::today(), 1, 2, 99999)};
    int levels = 3;   // the third a practice level

    void SetUp() override {
        inst.writeStandardSetup();
        inst.writeRoster(roster);
        inst.writeCriteria(QList<QList<double>>(levels, {60, 120, 30, 3, 1, 0, 0, 7, 1}));
        tsupport::writeResults(inst.resultsFile(), runs);
        programs::vu::install();
        fw::program().SingleInstance = false;
        plat::registerForm(QStringLiteral("MainFrm"), [] { return new Stand(QStringLiteral("MainFrm")); });
        fw::LoadStartupData();
        auto& id = st.identity;
        id.LevelCount = levels;
        id.LastLevel = levels;
        fw::program().AllLevelsOpen = 1;
        for (int i = 1; i <= levels; ++i) {
            id.LevelNames[i] = i == 3 ? QStringLiteral("練習") : QStringLiteral("レベル%1").arg(i);
            id.LevelKind[i] = 1;
        }
        // As sign-in leaves them.
        const auto entries = practice::ReadRoster(st.folders.CommonFolder + QStringLiteral("新名簿.txt"));
        ASSERT_TRUE(entries.has_value());
        practice::RebuildRoster(*entries, 0, QStringLiteral("全学年"), 2026);
        st.roster.GradeFilter = QStringLiteral("全学年");
        st.pupil.CurrentPupil = 1;
        st.pupil.CurrentPupilName = QStringLiteral("山田　太郎").leftJustified(20, u' ');
        st.pupil.CurrentPupilGrade = QStringLiteral("小４");
        fw::ComputeResultStatistics();
        plat::showForm(QStringLiteral("seisekitime1"));
        b = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
        ASSERT_NE(b, nullptr);
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    // A period picked from the period box's list.
    void choosePeriod(int index) {
        b->Combo2->setCurrentIndex(index);
        emit b->Combo2->activated(index);
    }
    // The board as every view leaves it: lists of the timed levels shown, nothing highlighted, the
    // start buttons and the back button usable again.
    void expectFinished() {
        EXPECT_FALSE(b->Picture6->isVisible());
        EXPECT_TRUE(b->Command1->isEnabled());
        EXPECT_TRUE(b->Command4[1]->isEnabled());
        EXPECT_TRUE(b->Picture1->isEnabled());
        EXPECT_TRUE(b->List5[1]->isVisible());
        EXPECT_FALSE(b->List5[3]->isVisible());
        for (int i = 1; i <= 3; ++i) EXPECT_TRUE(b->List5[i]->selectedItems().isEmpty()) << i;
    }
};

TEST_F(ResultViews, TheBoardOpensOnTheTotalPointsRanking) {
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今まで順位）"));
    EXPECT_EQ(b->Label9[1]->text(), QStringLiteral("今日"));
    EXPECT_EQ(b->Label10[1]->text(), QStringLiteral("今まで"));
    EXPECT_EQ(rowsOf(b->List5[1]),
              (QStringList{QStringLiteral(" 1⑤鈴木　　　  0/    6"), QStringLiteral(" 2●山田　太郎  4/    4"),
                           QStringLiteral(" 3③佐藤　花子  1/    1"), QStringLiteral(" 4　師匠　　　  0/    0")}));
    expectFinished();
}

// The board's lists, drawn by their row painters, look exactly as with the standard delegate in
// every kind of listing.
TEST_F(ResultViews, TheBoardLooksAsWithTheStandardDelegate) {
    const QList<QAbstractItemView*> lists{b->List5[1], b->List5[2], b->List5[3]};
    auto expectSame = [&](const char* view) {
        const tsupport::BothWays both = tsupport::drawnBothWays(b, lists);
        EXPECT_GT(both.composed, 0) << view;
        EXPECT_FALSE(both.standard.isNull()) << view;
        EXPECT_TRUE(both.rowPainter == both.standard) << view;
    };
    expectSame("total points");
    click(b->Option2[0]);
    expectSame("best times");
    click(b->Option1[2]);
    expectSame("today");
    click(b->Option1[3]);
    expectSame("period");
    click(b->Option2[2]);
    expectSame("own times");
}

// Another program holds the results file as the pupil switches the list, and meanwhile the board is
// closed (the pupil went back to the names): the listing, waiting for the file, stops there and
// touches nothing of the board.
TEST_F(ResultViews, ABoardClosedWhileItsListingWaitsForTheFileIsLeftAlone) {
    env.clock.autoStepMs = 1;   // a wait for another program's lock ends
    click(b->Option2[0]);       // the time kind: 本日のみ lists today's runs from the file
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QByteArray path = QFile::encodeName(inst.resultsFile());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_SETLKW, &fl) != 0) _exit(1);
        if (write(ready[1], "x", 1) != 1) _exit(1);
        usleep(300 * 1000);
        _exit(0);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const QPointer<board::seisekitime1> board = b;
    QTimer::singleShot(0, [] { plat::unloadForm(QStringLiteral("seisekitime1")); });
    b->Option1[2]->click();   // returns only once the file was read
    b = nullptr;
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(board.isNull());
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("seisekitime1")));
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(ResultViews, TimeKindBestTodayAndPeriod) {
    click(b->Option2[0]);
    EXPECT_EQ(st.board.RankValueKind, fw::RankValueKind::Time);
    EXPECT_EQ(b->Option1[1]->text(), QStringLiteral("BEST表示"));
    EXPECT_EQ(b->Label5->text(), QStringLiteral("ベスト成績"));
    EXPECT_EQ(rowsOf(b->List5[1]),
              (QStringList{QStringLiteral(" 1⑤鈴木　　　    40 　"), QStringLiteral(" 2●山田　太郎    95 ●"),
                           QStringLiteral(" 3③佐藤　花子   123 　"), QStringLiteral("--　師匠　　　------ 　")}));
    EXPECT_FALSE(b->Label7[3]->isVisible());
    expectFinished();

    click(b->Option1[2]);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("本日の成績"));
    // 95 seconds (two blanks in front) sorts before 123 seconds (one blank).
    EXPECT_EQ(rowsOf(b->List5[1]), (QStringList{QStringLiteral("  95秒 10:00●山田　太郎●4"),
                                                QStringLiteral(" 123秒 10:00③佐藤　花子③1")}));
    EXPECT_EQ(rowsOf(b->List5[2]), QStringList{QStringLiteral("　　× 10:00●山田　太郎●")});
    expectFinished();

    click(b->Option1[3]);
    EXPECT_EQ(b->Label5->text(), QString());
    EXPECT_EQ(st.board.RecordDayWindow, 30);
    EXPECT_TRUE(b->Combo2->isVisible());
    // The bar ran over the four records of the file, on a scale of 1.1 x (records + 1).
    EXPECT_EQ(b->ProgressBar2->maximum(), 6);
    EXPECT_EQ(b->ProgressBar2->value(), 4);
    EXPECT_EQ(rowsOf(b->List5[1]),
              (QStringList{QStringLiteral("  40秒 06/14⑤鈴木　　　⑤6"), QStringLiteral("  95秒 06/15●山田　太郎●4"),
                           QStringLiteral(" 123秒 06/15③佐藤　花子③1")}));
    expectFinished();

    // On a Monday "since last week" keeps yesterday; "this week" only today.
    QTest::keyClick(b->Combo2, Qt::Key_Up);
    EXPECT_EQ(st.board.ListPeriod, fw::ListPeriod::SinceLastWeek);
    EXPECT_EQ(st.board.RecordDayWindow, 8);
    EXPECT_EQ(b->List5[1]->count(), 3);
    QTest::keyClick(b->Combo2, Qt::Key_Up);
    EXPECT_EQ(st.board.ListPeriod, fw::ListPeriod::ThisWeek);
    EXPECT_EQ(st.board.RecordDayWindow, 1);
    EXPECT_EQ(rowsOf(b->List5[1]), (QStringList{QStringLiteral("  95秒 06/15●山田　太郎●4"),
                                                QStringLiteral(" 123秒 06/15③佐藤　花子③1")}));
    expectFinished();
}

TEST_F(ResultViews, PointsKindFollowsTheChosenView) {
    click(b->Option1[2]);   // "本日順"
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今日の順位）"));
    EXPECT_EQ(st.board.PointsOrder, fw::PointsOrder::Today);
    // 鈴木 has no points today: not shown.
    EXPECT_EQ(rowsOf(b->List5[1]),
              (QStringList{QStringLiteral(" 1●山田　太郎  4/    4"), QStringLiteral(" 2③佐藤　花子  1/    1")}));
    expectFinished();

    click(b->Option2[1]);
    EXPECT_EQ(b->Option1[3]->text(), QStringLiteral("すべて"));
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今日の順位）"));

    click(b->Option1[3]);   // the period listing, points first
    EXPECT_EQ(rowsOf(b->List5[1]),
              (QStringList{QStringLiteral("    1 06/15③佐藤　花子③123秒"), QStringLiteral("    4 06/15●山田　太郎●95秒"),
                           QStringLiteral("    6 06/14⑤鈴木　　　⑤40秒")}));

    // Back to times: the third option keeps its points caption; a period chosen while another view
    // is selected does nothing.
    click(b->Option2[0]);
    EXPECT_EQ(b->Option1[1]->text(), QStringLiteral("BEST表示"));
    EXPECT_EQ(b->Option1[3]->text(), QStringLiteral("すべて"));
    click(b->Option1[1]);
    const fw::ListPeriod period = st.board.ListPeriod;
    b->Combo2->setCurrentIndex(0);
    emit b->Combo2->activated(0);
    EXPECT_EQ(st.board.ListPeriod, period);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("ベスト成績"));
    expectFinished();
}

TEST_F(ResultViews, OwnTimesAndTheGradeFilter) {
    click(b->Option2[2]);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("個人別ﾀｲﾑ"));
    EXPECT_TRUE(b->Command17->isVisible());
    EXPECT_EQ(st.board.RecordDayWindow, 3650);
    EXPECT_EQ(rowsOf(b->List5[1]), QStringList{QStringLiteral("2026/06/15 10:00:00  95秒")});
    EXPECT_EQ(rowsOf(b->List5[2]), QStringList{QStringLiteral("2026/06/15 10:00:00    ×")});
    expectFinished();

    // A new filter while the own times are shown draws the points kind; "個人ﾀｲﾑ" stays selected.
    b->Combo1->setFocus();
    b->Combo1->lineEdit()->setText(QStringLiteral("小３"));
    QTest::keyClick(b->Combo1->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(b->Option2[2]->isChecked());
    EXPECT_EQ(b->focusWidget(), b->Command4[1]);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今まで順位）"));
    EXPECT_EQ(rowsOf(b->List5[1]), QStringList{QStringLiteral(" 3③佐藤　花子  1/    1")});
    expectFinished();

    // The signed-in pupil is no third-grader: his own times are filtered out.
    click(b->Option2[2]);
    EXPECT_EQ(b->List5[1]->count(), 0);
    EXPECT_EQ(b->List5[2]->count(), 0);
}

// Each option set is one choice: the chosen button stays chosen when clicked again, the other set
// keeps its choice, and the view follows every click.
TEST_F(ResultViews, EachOptionSetIsOneChoice) {
    enum Click { ViewBest, ViewToday, ViewAll, KindTime, KindPoints, KindOwn, Filter };
    struct Step {
        Click click;
        const char* checked;   // Option1(1..3), then Option2(0..2)
        QString title;
    };
    const QString best = QStringLiteral("ベスト成績"), today = QStringLiteral("本日の成績"),
                  own = QStringLiteral("個人別ﾀｲﾑ"), total = QStringLiteral("獲得ポイント（今まで順位）"),
                  todayPts = QStringLiteral("獲得ポイント（今日の順位）");
    auto checked = [this] {
        std::string s;
        for (int i = 1; i <= 3; ++i) s += b->Option1[i]->isChecked() ? '1' : '0';
        s += ' ';
        for (int i = 0; i <= 2; ++i) s += b->Option2[i]->isChecked() ? '1' : '0';
        return s;
    };
    ASSERT_EQ(checked(), "100 010");
    int n = 0;
    for (const Step& step : {
             Step{ViewToday, "010 010", todayPts}, Step{KindTime, "010 100", today},
             Step{KindPoints, "010 010", todayPts}, Step{KindTime, "010 100", today},
             Step{KindOwn, "010 001", own}, Step{KindOwn, "010 001", own},
             // A new grade filter with the own times shown draws the points kind, as the options say.
             Step{Filter, "010 001", todayPts}, Step{KindPoints, "010 010", todayPts},
             Step{ViewAll, "001 010", QString()}, Step{ViewAll, "001 010", QString()},
             Step{ViewBest, "100 010", total}, Step{ViewBest, "100 010", total},
             Step{KindTime, "100 100", best}, Step{KindTime, "100 100", best},
             Step{ViewToday, "010 100", today}, Step{ViewBest, "100 100", best},
         }) {
        ++n;
        switch (step.click) {
        case ViewBest: click(b->Option1[1]); break;
        case ViewToday: click(b->Option1[2]); break;
        case ViewAll: click(b->Option1[3]); break;
        case KindTime: click(b->Option2[0]); break;
        case KindPoints: click(b->Option2[1]); break;
        case KindOwn: click(b->Option2[2]); break;
        case Filter:
            b->Combo1->setFocus();
            b->Combo1->lineEdit()->setText(QStringLiteral("小４"));
            QTest::keyClick(b->Combo1->lineEdit(), Qt::Key_Return);
            break;
        }
        EXPECT_EQ(checked(), step.checked) << "step " << n;
        EXPECT_EQ(b->Label5->text(), step.title) << "step " << n;
        EXPECT_FALSE(b->Picture6->isVisible()) << "step " << n;
        EXPECT_GT(b->List5[1]->count(), 0) << "step " << n;
    }
}

// A pupil's stray keys on the fresh board neither reach the grade filter nor empty the lists.
TEST_F(ResultViews, StrayKeysLeaveTheGradeFilterAlone) {
    QWidget* focus = QApplication::focusWidget();
    EXPECT_NE(focus, b->Combo1);
    EXPECT_NE(focus, b->Combo1->lineEdit());
    QTest::keyClicks(focus ? focus : b, QStringLiteral("xy"));
    QTest::keyClick(focus ? focus : b, Qt::Key_Return);
    EXPECT_EQ(b->Combo1->currentText(), QStringLiteral("全学年"));
    EXPECT_EQ(rowsOf(b->List5[1]).size(), 4);
    EXPECT_EQ(b->Label5->text(), QStringLiteral("獲得ポイント（今まで順位）"));
    // The form still sees every key first: "1" starts level 1.
    QTest::keyClick(focus ? focus : b, Qt::Key_1);
    EXPECT_EQ(st.run.SelectedLevel, 1);
}

// A class of fourteen, twelve of them with a time at level 1 (two sharing third place): the rows
// show in place order, those without a time after place 12.
class BigClass : public ResultViews {
protected:
    BigClass() {
        roster.clear();
        runs.clear();
        for (int p = 1; p <= 14; ++p) {
            roster << QStringLiteral("%1,2016,0,0,\"生徒%2\",0,\"\",\"\"").arg(p).arg(p, 2, 10, QChar(u'0'));
            if (p <= 12) runs << tsupport::resultRecord(plat::today(), p, 1, p == 4 ? 33 : 30 + p);
        }
    }
};

TEST_F(BigClass, BestTimesInPlaceOrderThenThoseWithoutATime) {
    click(b->Option2[0]);
    ASSERT_EQ(b->Label5->text(), QStringLiteral("ベスト成績"));
    QStringList places;
    for (const QString& row : shownRows(b->List5[1])) places << row.left(2);
    EXPECT_EQ(places, (QStringList{QStringLiteral(" 1"), QStringLiteral(" 2"), QStringLiteral(" 3"), QStringLiteral(" 3"),
                                   QStringLiteral(" 5"), QStringLiteral(" 6"), QStringLiteral(" 7"), QStringLiteral(" 8"),
                                   QStringLiteral(" 9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                                   QStringLiteral("--"), QStringLiteral("--")}));
    // Rows of one place by their text, as the list always ordered them.
    EXPECT_EQ(shownRows(b->List5[1]).mid(2, 2), (QStringList{QStringLiteral(" 3④生徒03　    33 　"),
                                                             QStringLiteral(" 3④生徒04　    33 　")}));
    EXPECT_EQ(shownRows(b->List5[1]).mid(12), (QStringList{QStringLiteral("--④生徒13　------ 　"),
                                                           QStringLiteral("--④生徒14　------ 　")}));
}

// Places from 100 show their last two digits and still follow place 99.
class HundredPupils : public ResultViews {
protected:
    HundredPupils() {
        roster.clear();
        runs.clear();
        for (int p = 1; p <= 102; ++p) {
            roster << QStringLiteral("%1,2016,0,0,\"生徒%2\",0,\"\",\"\"").arg(p).arg(p, 3, 10, QChar(u'0'));
            if (p <= 101) runs << tsupport::resultRecord(plat::today(), p, 1, 10 + p);
        }
    }
};

TEST_F(HundredPupils, PlaceHundredFollowsNinetyNine) {
    click(b->Option2[0]);
    const QStringList rows = shownRows(b->List5[1]);
    ASSERT_EQ(rows.size(), 102);
    EXPECT_EQ(rows[98].left(2), QStringLiteral("99"));
    EXPECT_EQ(rows[99].left(2), QStringLiteral("00"));
    EXPECT_EQ(rows[100].left(2), QStringLiteral("01"));
    EXPECT_EQ(rows[101].left(2), QStringLiteral("--"));
    // The points ranking likewise.
    click(b->Option2[1]);
    const QStringList points = shownRows(b->List5[1]);
    ASSERT_EQ(points.size(), 102);
    for (int r = 1; r < 102; ++r) EXPECT_NE(points[r].left(2), QStringLiteral(" 1")) << r;
}

// A list scrolled down by the pupil starts at its top, with no row chosen, when the next view fills it.
TEST_F(HundredPupils, TheNextViewStartsAtTheTop) {
    click(b->Option2[0]);
    QListWidget* l = b->List5[1];
    l->verticalScrollBar()->setValue(l->verticalScrollBar()->maximum());
    ASSERT_GT(l->verticalScrollBar()->value(), 0);
    click(b->Option1[3]);   // the period listing, 101 runs of today
    EXPECT_EQ(l->verticalScrollBar()->value(), 0);
    EXPECT_EQ(l->currentRow(), -1);
    const QStringList rows = shownRows(l);
    ASSERT_EQ(rows.size(), 101);
    EXPECT_EQ(rows.first(), QStringLiteral("  11秒 06/15●生徒001●32"));
    EXPECT_EQ(l->itemAt(QPoint(5, 5))->text(), rows.first());
}

// The list draws its rows exactly as a list that measures every row would: rows that all fit share
// one size, and a row too wide for its column still gets the scroll bar instead of being cut. Five
// levels make the narrowest columns.
class FiveLevels : public ResultViews {
protected:
    FiveLevels() { levels = 5; }
    bool drawnAsMeasured(QListWidget* l) {
        QListWidget ref(b);
        ref.setGeometry(l->geometry());
        ref.setFont(l->font());
        ref.setPalette(l->palette());
        ref.setAutoFillBackground(true);
        ref.setFocusPolicy(Qt::NoFocus);
        ref.addItems(rowsOf(l));
        ref.show();
        QApplication::processEvents();
        ref.verticalScrollBar()->setValue(l->verticalScrollBar()->value());
        EXPECT_EQ(ref.horizontalScrollBar()->isVisible(), l->horizontalScrollBar()->isVisible());
        return !l->grab().toImage().isNull() && ref.grab().toImage() == l->grab().toImage();
    }
};

TEST_F(FiveLevels, RowsAreDrawnAsIfEveryRowWereMeasured) {
    // Every kind of row the board shows: rankings, today's results, a period with points first.
    click(b->Option2[0]);
    EXPECT_TRUE(drawnAsMeasured(b->List5[1]));
    click(b->Option1[2]);
    EXPECT_TRUE(drawnAsMeasured(b->List5[1]));
    EXPECT_TRUE(drawnAsMeasured(b->List5[2]));
    click(b->Option2[1]);
    click(b->Option1[3]);
    EXPECT_TRUE(drawnAsMeasured(b->List5[1]));
    // A run of 89999 seconds (an edited record) makes the widest row there is; among many rows, so
    // that the vertical scroll bar takes its room too.
    QList<fw::ResultRecord> more = runs;
    for (int i = 0; i < 60; ++i) more << tsupport::resultRecord(plat::today(), 2, 1, 50 + i);
    more << tsupport::resultRecord(plat::today(), 2, 1, 89999);
    tsupport::writeResults(inst.resultsFile(), more);
    click(b->Option1[3]);
    ASSERT_EQ(b->List5[1]->count(), 64);
    EXPECT_TRUE(drawnAsMeasured(b->List5[1]));
}

// Runs of 山田 and 佐藤 written out of order, across midnight, a year's end and ten in the morning
// (the own times show the hour without a leading zero). Today is Monday 2026-06-15.
class DatesAndTimes : public ResultViews {
protected:
    static fw::ResultRecord at(const QDate& d, QTime t, int pupil, int seconds) {
        fw::ResultRecord r = tsupport::resultRecord(d, pupil, 1, seconds);
        r.RunTimeOfDay = plat::toOaTime(t);
        return r;
    }
    DatesAndTimes() {
        const QDate today(2026, 6, 15), yesterday(2026, 6, 14);
        runs = {at(today, QTime(14, 13, 25), 1, 50),          at(today, QTime(9, 1, 1), 1, 41),
                at(yesterday, QTime(23, 59, 59), 1, 70),      at(QDate(2026, 1, 1), QTime(0, 0), 1, 90),
                at(today, QTime(0, 0, 1), 1, 65),             at(QDate(2025, 12, 31), QTime(23, 59, 59), 1, 33),
                at(yesterday, QTime(9, 59, 59), 1, 50),       at(today, QTime(10, 0), 1, 99999),
                at(QDate(2026, 1, 2), QTime(8, 0), 2, 50),    at(QDate(2025, 12, 30), QTime(8, 0), 2, 50)};
    }
};

TEST_F(DatesAndTimes, OwnTimesStandInDateAndTimeOrder) {
    click(b->Option2[2]);
    EXPECT_EQ(shownRows(b->List5[1]),
              (QStringList{QStringLiteral("2025/12/31 23:59:59  33秒"), QStringLiteral("2026/01/01 0:00:00  90秒"),
                           QStringLiteral("2026/06/14 9:59:59  50秒"), QStringLiteral("2026/06/14 23:59:59  70秒"),
                           QStringLiteral("2026/06/15 0:00:01  65秒"), QStringLiteral("2026/06/15 9:01:01  41秒"),
                           QStringLiteral("2026/06/15 10:00:00    ×"), QStringLiteral("2026/06/15 14:13:25  50秒")}));
    expectFinished();
}

// The period listings show month and day only: rows of one figure go by the date, a year's end
// included.
TEST_F(DatesAndTimes, PeriodRowsOfOneFigureStandInDateOrder) {
    click(b->Option2[0]);
    click(b->Option1[3]);
    choosePeriod(3);   // one year
    const QStringList fifty = shownRows(b->List5[1]).filter(QStringLiteral("  50秒"));
    EXPECT_EQ(fifty, (QStringList{QStringLiteral("  50秒 12/30③佐藤　花子③5"), QStringLiteral("  50秒 01/02③佐藤　花子③5"),
                                  QStringLiteral("  50秒 06/14●山田　太郎●5"), QStringLiteral("  50秒 06/15●山田　太郎●5")}));
    click(b->Option2[1]);
    const QStringList points = shownRows(b->List5[1]).filter(QStringLiteral("    5 "));
    EXPECT_EQ(points.first(), QStringLiteral("    5 12/30③佐藤　花子③50秒"));
    EXPECT_EQ(points[1], QStringLiteral("    5 01/02③佐藤　花子③50秒"));
    expectFinished();
}

// Each item of the period box, at both ends of a week: the run on the first day the item keeps is
// shown, the run one day before it is not. 山田 ran 40 seconds on the day kept and 41 on the day before;
// 佐藤 95 seconds today. The board shows the time kind's period listing, faster runs first.
TEST_F(ResultViews, EachPeriodItemKeepsItsDaysAndNoMore) {
    const QDateTime sundayLast(QDate(2026, 6, 21), QTime(23, 59, 59)), mondayFirst(QDate(2026, 6, 22), QTime(0, 0, 0));
    struct Case {
        QDateTime now;
        int item;
        QDate kept, dropped;
    };
    click(b->Option2[0]);   // "ﾀｲﾑ表示"
    click(b->Option1[3]);   // the period listing
    // A pupil picks an item with the arrow keys; a box already on it is moved off and back.
    const auto pick = [this](int item) {
        if (b->Combo2->currentIndex() == item) QTest::keyClick(b->Combo2, item > 0 ? Qt::Key_Up : Qt::Key_Down);
        while (b->Combo2->currentIndex() > item) QTest::keyClick(b->Combo2, Qt::Key_Up);
        while (b->Combo2->currentIndex() < item) QTest::keyClick(b->Combo2, Qt::Key_Down);
    };
    for (const Case& c : {
             // The last second of a Sunday: this week is Monday to today.
             Case{sundayLast, 0, QDate(2026, 6, 15), QDate(2026, 6, 14)},
             Case{sundayLast, 1, QDate(2026, 6, 8), QDate(2026, 6, 7)},
             Case{sundayLast, 2, QDate(2026, 5, 23), QDate(2026, 5, 22)},
             Case{sundayLast, 3, QDate(2025, 6, 22), QDate(2025, 6, 21)},
             Case{sundayLast, 4, QDate(2016, 6, 24), QDate(2016, 6, 23)},
             // The first second of the Monday after: this week is today alone.
             Case{mondayFirst, 0, QDate(2026, 6, 22), QDate(2026, 6, 21)},
             Case{mondayFirst, 1, QDate(2026, 6, 15), QDate(2026, 6, 14)},
             Case{mondayFirst, 2, QDate(2026, 5, 24), QDate(2026, 5, 23)},
             Case{mondayFirst, 3, QDate(2025, 6, 23), QDate(2025, 6, 22)},
             Case{mondayFirst, 4, QDate(2016, 6, 25), QDate(2016, 6, 24)},
         }) {
        env.clock.t = c.now;
        const QDate today = c.now.date();
        const auto monthDay = [](const QDate& d) { return d.toString(QStringLiteral("MM/dd")); };
        tsupport::writeResults(inst.resultsFile(), {tsupport::resultRecord(c.dropped, 1, 1, 41, 0),
                                                    tsupport::resultRecord(c.kept, 1, 1, 40, 0),
                                                    tsupport::resultRecord(today, 2, 1, 95, 0)});
        pick(c.item);
        const std::string what = b->Combo2->currentText().trimmed().toStdString() + " at " +
                                 c.now.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(shownRows(b->List5[1]),
                  (QStringList{QStringLiteral("  40秒 ") + monthDay(c.kept) + QStringLiteral("●山田　太郎●6"),
                               QStringLiteral("  95秒 ") + monthDay(today) + QStringLiteral("③佐藤　花子③4")}))
            << what;
        EXPECT_TRUE(b->List5[2]->count() == 0) << what;
        expectFinished();
    }
}

}  // namespace
