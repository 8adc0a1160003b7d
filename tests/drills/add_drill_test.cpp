/*
 * Drives the addition drill's main form through whole runs with simulated keys and clock ticks. It
 * checks what is shown, which sounds play, how the remaining count moves and what result record is
 * written. The AddDrill fixture starts the FracAdd1 program at a level and can pin every problem
 * to one list of random numbers, so cell contents and answers are known in advance. A typical test
 * starts the form and types answers, and after a wrong answer it presses "+" twice before more can
 * be typed. Cursor cell, cell colours and label visibility are read straight off the form's
 * members.
 */
#include "drills/add/addmainfrm.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"
#include "programs/FracAdd1/identity.h"
#include "tests/drills/add_support.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <set>

using namespace addtest;

namespace {

struct AddDrill : ::testing::Test {
    Program prog{QStringLiteral("FracAdd1"), &programs::FracAdd1::install,
                 &programs::FracAdd1::SetupLevelsAndShowBoard};

    // Every problem of the run is the same one, made from these random numbers.
    void fixedProblems(std::vector<double> r) {
        // cycle(r) repeats the list, so each new problem draws the same numbers again and comes
        // out equal to the last.
        add::registerDrillWith([r] { return add::additionStyle(cycle(r)); });
    }
    int kindOnScreen(add::MainFrm* f) {
        // Cell 7 holds the whole part and is shown only for kind 2, so its visibility tells the
        // kind; the checks below make sure the rest of the mixed-number display agrees with it.
        const bool mixed = shown(f->InputLabel2[7]);
        // The mixed number's cells, its "＝" and its bar come and go together.
        for (int i : {8, 9}) EXPECT_EQ(shown(f->InputLabel2[i]), mixed) << i;
        EXPECT_EQ(shown(f->Label1[2]), mixed);
        EXPECT_EQ(shown(f->findChild<QWidget*>(QStringLiteral("Shape1(3)"))), mixed);
        return mixed ? 2 : 1;
    }
    std::uint32_t colour(add::MainFrm* f, int i) { return f->cellColour(i); }
};

const QString P2 = QStringLiteral("2"), P8 = QStringLiteral("8");

TEST_F(AddDrill, LevelThreeRunByKeysMixesKindsAndRecordsItsTime) {
    add::MainFrm* f = prog.start(3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sLabel2->text(), QStringLiteral("FracAdd1"));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));
    EXPECT_TRUE(f->sTimer1->isActive());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Trellis"));
    EXPECT_EQ(labelOf(f, QStringLiteral("Label3"))->text(), QStringLiteral("vuしなくてよろしい"));

    std::set<int> kinds;
    QPointer<add::MainFrm> form(f);
    int answered = 0;
    // Each problem waits 3 s of simulated time before its answer goes in, so twelve problems make
    // 12 × 3 = 36 s, the time recorded below.
    while (drill() && answered < 20) {
        kinds.insert(kindOnScreen(f));
        prog.tick(f, 3000);
        std::map<int, int> a = answerOnScreen(f);
        if (answered == 3) {
            // One wrong answer takes one back; "+" twice goes on.
            a[6] += 1;
            typeAnswers(f, a);
            EXPECT_EQ(f->sLabel9->text(), QStringLiteral("8"));
            typeKeys(f, QStringLiteral("++"));
            ++answered;
            continue;
        }
        typeAnswers(f, a);
        ++answered;
    }
    EXPECT_EQ(answered, 12);   // 11 right and 1 wrong make ten net
    EXPECT_EQ(kinds, (std::set<int>{1, 2}));
    // One sound plays for each judged answer, right or wrong.
    EXPECT_EQ(prog.env.sound.played.size(), 12);

    ASSERT_EQ(prog.recordCount(), 1);
    const fw::ResultRecord r = prog.record(1);
    EXPECT_EQ(r.Level, 3);
    EXPECT_EQ(r.PupilNumber, 1);
    EXPECT_EQ(r.ResultSeconds, 36);
    ASSERT_TRUE(form);   // unloaded, not yet deleted
    // A finished run shows lblsss1, while the time-out test shows lblsss2 instead.
    EXPECT_TRUE(shown(form->sPicture2));
    EXPECT_TRUE(shown(form->lblsss1));
    EXPECT_FALSE(shown(form->lblsss2));
    plat::Form* result = plat::loadedForm(QStringLiteral("FrmSyuuryou"));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
}

TEST_F(AddDrill, LevelsOneAndTwoKeepToTheirKind) {
    for (int level : {1, 2}) {
        add::MainFrm* f = prog.start(level);
        ASSERT_NE(f, nullptr);
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(kindOnScreen(f), level);
            // Cells 1, 2 and 4 show d and the two numerators, so level 1 sums must stay below d
            // and level 2 sums must go above it.
            const int d = cellText(f, 1).toInt(), sum = cellText(f, 2).toInt() + cellText(f, 4).toInt();
            if (level == 1) EXPECT_LT(sum, d);
            else EXPECT_GT(sum, d);
            typeAnswers(f, answerOnScreen(f));
            // The counter starts at 10 and drops by one for each right answer.
            EXPECT_EQ(f->sLabel9->text(), QString::number(9 - n));
        }
        plat::unloadForm(QStringLiteral("MainFrm"));
    }
}

TEST_F(AddDrill, UnreducedSumIsRightAndReducedSumWrong) {
    fixedProblems({0.5, 0.15, 0.45});   // 2/8 + 4/8
    add::MainFrm* f = prog.start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(cellText(f, 1), P8);
    EXPECT_EQ(cellText(f, 2), P2);
    EXPECT_EQ(cellText(f, 4), QStringLiteral("4"));

    // A space moves from cell 5 to cell 6, and the space on cell 6, the last answer cell, judges
    // 3/4. That answer is wrong because the unreduced 6/8 is wanted.
    typeKeys(f, QStringLiteral("4 3 "));
    auto& run = fw::S().run;
    // PlusAckState 1 means the form is waiting for "+" twice. At 10, a wrong answer leaves the
    // counter alone, unlike the level-three run where it raised 7 to 8.
    EXPECT_EQ(run.PlusAckState, 1);
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));   // never below 0
    EXPECT_EQ(soundCount(prog, QStringLiteral("snd4")), 1);
    EXPECT_TRUE(shown(f->seikaihyoujiLabel));
    EXPECT_EQ(f->seikaihyoujiLabel->text(), QStringLiteral("＋を２回押しなさい"));
    for (int i : {5, 6}) {
        // Both cells were wrong, so both turn 0x8080FF and show the right values 8 and 6 in their
        // labels.
        EXPECT_EQ(colour(f, i), 0x8080FFu) << i;
        EXPECT_TRUE(shown(f->HyoujiLabel[i])) << i;
    }
    EXPECT_EQ(f->HyoujiLabel[5]->text(), P8);
    EXPECT_EQ(f->HyoujiLabel[6]->text(), QStringLiteral("6"));

    // Another key between the two "+" starts the wait again.
    typeKeys(f, QStringLiteral("+a+"));
    EXPECT_TRUE(shown(f->seikaihyoujiLabel));
    // While the form waits, the wrong entry stays in its cell.
    EXPECT_EQ(cellText(f, 5), QStringLiteral("4"));
    typeKeys(f, QStringLiteral("+"));
    EXPECT_FALSE(shown(f->seikaihyoujiLabel));
    EXPECT_EQ(run.PlusAckState, 0);
    for (int i : {5, 6}) {
        EXPECT_EQ(cellText(f, i), QString()) << i;
        EXPECT_FALSE(shown(f->HyoujiLabel[i])) << i;
    }
    // After the second "+", the answer cells are emptied and the cursor returns to cell 5. That
    // cell takes the cursor colour 0xC000, and the other answer cell goes back to 0x80FF80.
    EXPECT_EQ(f->CursorCell, 5);
    EXPECT_EQ(colour(f, 5), 0xC000u);
    EXPECT_EQ(colour(f, 6), 0x80FF80u);

    typeKeys(f, QStringLiteral("8 6 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
    // A leading zero reads as the number.
    typeKeys(f, QStringLiteral("08 006 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("8"));
    // snd2 marks a right answer, and each of the two right answers above played it once.
    EXPECT_EQ(soundCount(prog, QStringLiteral("snd2")), 2);
}

TEST_F(AddDrill, FourthCharacterAndSpaceIntoAFullCellAreRefused) {
    fixedProblems({0.5, 0.15, 0.45});
    add::MainFrm* f = prog.start(1);
    ASSERT_NE(f, nullptr);
    const QString warning = QStringLiteral("警告1");

    typeKeys(f, QStringLiteral("1234"));
    // The fourth key is refused with the warning sound, and the cell keeps 123.
    EXPECT_EQ(cellText(f, 5), QStringLiteral("123"));
    EXPECT_EQ(soundCount(prog, warning), 1);
    typeKeys(f, QStringLiteral("\ba+"));   // a letter and "+" are dropped
    // The backspace removed the 3; the letter and "+" changed nothing and played no sound.
    EXPECT_EQ(cellText(f, 5), QStringLiteral("12"));
    typeKeys(f, QStringLiteral(" 345"));
    EXPECT_EQ(f->CursorCell, 6);
    EXPECT_EQ(cellText(f, 6), QStringLiteral("345"));

    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(f->CursorCell, 5);
    typeKeys(f, QStringLiteral(" "));   // moves into the full cell: refused there, nothing judged
    EXPECT_EQ(f->CursorCell, 6);
    EXPECT_EQ(cellText(f, 6), QStringLiteral("345"));
    EXPECT_EQ(soundCount(prog, warning), 2);
    // Only the two warnings played, because no answer was judged in this test.
    EXPECT_EQ(prog.env.sound.played.size(), 2);
    EXPECT_EQ(fw::S().run.PlusAckState, 0);
}

TEST_F(AddDrill, CursorKeysInTheMixedNumberProblem) {
    fixedProblems({0.75, 0.8, 0.5});   // 7/9 + 5/9 = 12/9 = 1 3/9
    add::MainFrm* f = prog.start(2);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(kindOnScreen(f), 2);
    EXPECT_EQ(f->CursorCell, 5);

    struct Step { Qt::Key key; int cursor; };
    // In the mixed-number problem, left from 5 wraps to 9 and right from 9 wraps to 5.
    for (Step s : {Step{Qt::Key_Left, 9}, Step{Qt::Key_Right, 5}, Step{Qt::Key_Right, 6},
                   Step{Qt::Key_Left, 5}, Step{Qt::Key_Left, 9}, Step{Qt::Key_Left, 8}}) {
        QTest::keyClick(f, s.key);
        EXPECT_EQ(f->CursorCell, s.cursor);
    }
    // Typing goes on behind what a cell already holds.
    typeKeys(f, QStringLiteral("1"));
    QTest::keyClick(f, Qt::Key_Right);
    QTest::keyClick(f, Qt::Key_Left);
    typeKeys(f, QStringLiteral("2"));
    EXPECT_EQ(cellText(f, 8), QStringLiteral("12"));
    // Only the cursor cell takes 0xC000; every other answer cell keeps 0x80FF80, even one holding
    // text.
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(f->cellColour(i), i == 8 ? 0xC000u : 0x80FF80u) << i;

    QTest::keyClick(f, Qt::Key_Down);   // empties the cell, the cursor stays
    EXPECT_EQ(cellText(f, 8), QString());
    typeKeys(f, QStringLiteral("9"));
    EXPECT_EQ(cellText(f, 8), QStringLiteral("9"));

    QTest::keyClick(f, Qt::Key_Left);
    typeKeys(f, QStringLiteral("1"));
    QTest::keyClick(f, Qt::Key_Up);     // empties every answer cell
    EXPECT_EQ(f->CursorCell, 5);
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(cellText(f, i), QString()) << i;
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(cellText(f, i).isEmpty()) << i;

    // Cells 5 to 9 take the denominator 9, the unreduced numerator 12, the whole part 1, the
    // denominator again and the remainder 3.
    typeKeys(f, QStringLiteral("9 12 1 9 3 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
}

TEST_F(AddDrill, OnlySpaceOnTheLastCellJudgesAndArrowsStillMoveWhileWaitingForPlus) {
    fixedProblems({0.5, 0.15, 0.45});   // 2/8 + 4/8
    add::MainFrm* f = prog.start(1);
    ASSERT_NE(f, nullptr);
    // A space on cell 5 only moves the cursor on; nothing is judged, so no sound plays.
    typeKeys(f, QStringLiteral(" "));
    EXPECT_EQ(f->CursorCell, 6);
    EXPECT_TRUE(prog.env.sound.played.isEmpty());

    typeKeys(f, QStringLiteral("6 "));   // cell 5 left empty: wrong
    EXPECT_EQ(fw::S().run.PlusAckState, 1);
    // Only the wrong cell is marked: cell 5 gets the wrong colour and its answer label, while the
    // right cell 6 keeps the plain colour and no label.
    EXPECT_EQ(f->cellColour(5), 0x8080FFu);
    EXPECT_TRUE(shown(f->HyoujiLabel[5]));
    EXPECT_EQ(f->cellColour(6), 0x80FF80u);
    EXPECT_FALSE(shown(f->HyoujiLabel[6]));

    QTest::keyClick(f, Qt::Key_Right);   // wraps from 6 to 5
    EXPECT_EQ(f->CursorCell, 5);
    // Moving onto a wrong cell gives it the cursor colour but keeps its answer label shown.
    EXPECT_EQ(f->cellColour(5), 0xC000u);
    EXPECT_TRUE(shown(f->HyoujiLabel[5]));
    typeKeys(f, QStringLiteral("8"));   // not typed while waiting for "+"
    EXPECT_EQ(cellText(f, 5), QString());
    EXPECT_TRUE(shown(f->seikaihyoujiLabel));
    // Two "+" end the wait, and then 8 and 6 are typed and judged right.
    typeKeys(f, QStringLiteral("++8 6 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
}

TEST_F(AddDrill, TimeOutRecordsNoTimeAndArrowKeysStillMove) {
    fixedProblems({0.5, 0.15, 0.45});
    add::MainFrm* f = prog.start(1);
    ASSERT_NE(f, nullptr);
    QPointer<add::MainFrm> form(f);
    typeKeys(f, QStringLiteral("8"));
    // Keys that come after the time-out, while the run is being recorded.
    int cursorAfterLeft = 0;
    QString cellAfterTyping;
    QTimer poll;
    poll.setInterval(0);
    // With interval 0 the slot runs on each pass of the event loop, and the expectations below
    // need it to have run during prog.tick. It acts once the time-up flag is set and the form
    // still exists, and it stops itself so the keys go in only once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (fw::S().run.TimeUp != 1 || !form) return;
        poll.stop();
        QTest::keyClick(f, Qt::Key_Left);
        cursorAfterLeft = f->CursorCell;
        typeKeys(f, QStringLiteral("7"));
        cellAfterTyping = cellText(f, cursorAfterLeft);
    });
    poll.start();
    prog.tick(f, 5 * 120 * 1000);   // five times the pass-line time
    EXPECT_EQ(fw::S().run.TimeUp, 1);
    // Left from cell 5 still wraps to 6 after the time-out, but the "7" typed there is not
    // entered.
    EXPECT_EQ(cursorAfterLeft, 6);
    EXPECT_EQ(cellAfterTyping, QString());

    ASSERT_EQ(prog.recordCount(), 1);
    // A run that times out records 99999 seconds in place of a time.
    EXPECT_EQ(prog.record(1).ResultSeconds, 99999);
    ASSERT_TRUE(form);
    EXPECT_TRUE(shown(form->lblsss2));
    EXPECT_FALSE(shown(form->lblsss1));
    EXPECT_FALSE(form->sTimer1->isActive());
    ASSERT_NE(plat::loadedForm(QStringLiteral("FrmSyuuryou")), nullptr);
}

TEST_F(AddDrill, PassGroupCountsDownToThePassTime) {
    add::MainFrm* f = prog.start(1);   // pass time 60 s
    ASSERT_NE(f, nullptr);
    struct Step { int toSecond; int firstShownPassBox; };
    int now = 0;
    // From 50 s on, one more box of 30 to 39 is hidden each second, so at 55 s only boxes 35 to 39
    // remain. At 60 s, the pass time, all ten are hidden, and they stay hidden at 75 s.
    for (Step s : {Step{50, 30}, Step{51, 31}, Step{55, 35}, Step{59, 39}, Step{60, 40}, Step{75, 40}}) {
        prog.tick(f, (s.toSecond - now) * 1000);
        now = s.toSecond;
        for (int b = 30; b < 40; ++b)
            EXPECT_EQ(shown(f->sPicture3[b]), b >= s.firstShownPassBox) << "box " << b << " at " << now;
    }
    // Boxes 10 to 29 are still shown at the end, after the last tick.
    for (int b = 10; b < 30; ++b) EXPECT_TRUE(shown(f->sPicture3[b])) << b;
    EXPECT_EQ(f->sLabel17[0]->text(), QStringLiteral("YourBest"));
    EXPECT_EQ(f->sLabel17[1]->text(), QStringLiteral("Best"));
    EXPECT_EQ(f->sLabel17[2]->text(), QStringLiteral("Pass"));
}

}  // namespace
