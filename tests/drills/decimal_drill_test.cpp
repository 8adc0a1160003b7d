// The fraction-decimal drill driven by key presses: decimal typing with the point that Space puts,
// the five-character limit, wrong answers, the run clock, and the whole road of a run.
#include "drills/decimal/decimalmainfrm.h"
#include "framework/practice/FrmSyuuryou.h"
#include "programs/FracDecimal/identity.h"
#include "tests/drills/mixed_support.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace fractest;

namespace {

const QString Wrong = QStringLiteral("snd4");      // "間違い音2"
const QString Correct = QStringLiteral("snd2");    // "正解音2"
const QString Warning = QStringLiteral("警告1");

decimal::MainFrm* drill() { return plat::loaded<decimal::MainFrm>(QStringLiteral("MainFrm")); }

// The value of the fraction on the screen, written as a pupil would.
QString valueOnScreen(decimal::MainFrm* f) {
    // Numerator over denominator as on screen, formatted by the same decimalText the form uses, so
    // it matches the text the form judges.
    return decimal::decimalText(f->qLabel1->text().toDouble() / f->qlabel2->text().toDouble());
}

// Five levels, as this program has.
const QList<double> Level{60, 120, 30, 3, 1, 0, 0, 7, 1};
// One row for each of the program's five levels; every level has the same settings.
const QList<QList<double>> FiveLevels{Level, Level, Level, Level, Level};

// Posts a Space to `form` when `w` is shown.
class KeyOnShow : public QObject {
public:
    KeyOnShow(QWidget* w, QWidget* form) : form_(form) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        // The key is posted, not sent, so it arrives after the Show has been handled, while the
        // shown widget is still up; QPointer stops keys to a form already destroyed.
        if (e->type() == QEvent::Show && form_) postKey(form_, u' ');
        // Returning false lets the Show event go on to the widget as usual.
        return false;
    }
private:
    QPointer<QWidget> form_;
};

struct DecimalDrill : ::testing::Test {
    Program prog{QStringLiteral("FracDecimal"), &programs::FracDecimal::install,
                 &programs::FracDecimal::SetupLevelsAndShowBoard, false, FiveLevels};
    decimal::MainFrm* start(int level) {
        decimal::MainFrm* f = prog.start<decimal::MainFrm>(level);
        EXPECT_NE(f, nullptr);
        return f;
    }
};

TEST_F(DecimalDrill, ProblemShowsAFractionOfTheLevelsTable) {
    decimal::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("trellis"));
    EXPECT_EQ(f->sLabel2->text(), QStringLiteral("FracDecimal"));
    EXPECT_EQ(f->sLabel8->text(), QStringLiteral("レベル１"));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));
    EXPECT_EQ(f->Label1->text(), QStringLiteral("スペース＝１回目：小数点　２回目：判定"));
    EXPECT_TRUE(f->sTimer1->isActive());
    EXPECT_TRUE(f->sTimer2->isActive());
    // PreviousProblemIndex names the table 1 entry on screen, so the labels and the stored answer
    // must match it.
    const decimal::Problem p = decimal::entryAt(1, f->PreviousProblemIndex);
    EXPECT_EQ(f->qLabel1->text(), p.numerator);
    EXPECT_EQ(f->qlabel2->text(), p.denominator);
    EXPECT_EQ(f->CorrectAnswer, p.CorrectAnswer);
    EXPECT_EQ(f->inputLabel->text(), QString());
    for (QWidget* w : {static_cast<QWidget*>(f->Label11), static_cast<QWidget*>(f->seitouLabel),
                       static_cast<QWidget*>(f->Commandkakunin2)})
        EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
}

TEST_F(DecimalDrill, SpacePutsThePointAndTheSecondSpaceJudges) {
    decimal::MainFrm* f = start(4);
    ASSERT_NE(f, nullptr);
    // 2.5 typed as 2, Space, 5: the first Space writes the point.
    const QString v = valueOnScreen(f);
    // "2.5" splits into whole "2" and fraction "5".
    const QString whole = v.section(u'.', 0, 0), frac = v.section(u'.', 1);
    typeKeys(f, whole + u' ');
    EXPECT_EQ(f->inputLabel->text(), whole + u'.');
    typeKeys(f, frac);
    EXPECT_EQ(f->inputLabel->text(), v);
    typeKeys(f, QStringLiteral(" "));
    EXPECT_EQ(prog.played(Correct), 1);
    // The counter of problems left goes from 10 to 9 only on a right answer.
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
    EXPECT_EQ(f->inputLabel->text(), QString());

    // Space on an empty answer puts the point alone; the second Space judges it as 0.
    typeKeys(f, QStringLiteral(" "));
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("."));
    EXPECT_EQ(prog.played(Wrong), 0);
    typeKeys(f, QStringLiteral(" "));
    // The lone point is judged wrong, and no warning sound is played.
    EXPECT_EQ(prog.played(Wrong), 1);
    EXPECT_TRUE(prog.env.sound.played.filter(Warning).isEmpty());
}

TEST_F(DecimalDrill, FiveCharactersAreTheMostAndAPointAfterThemBringsTheWarning) {
    decimal::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    typeKeys(f, QStringLiteral("12345"));
    EXPECT_EQ(prog.played(Warning), 0);
    typeKeys(f, QStringLiteral("6"));
    // The sixth digit is dropped and brings the warning.
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("12345"));
    EXPECT_EQ(prog.played(Warning), 1);
    typeKeys(f, QStringLiteral(" "));
    // At the limit, Space still writes the point behind the five digits, with a warning.
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("12345."));
    EXPECT_EQ(prog.played(Warning), 2);
    typeKeys(f, QStringLiteral("\b\b\b"));
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("123"));
    typeKeys(f, QStringLiteral("ab"));   // dropped, and no warning below the limit
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("123"));
    EXPECT_EQ(prog.played(Warning), 2);
    typeKeys(f, QStringLiteral("0 "));   // four characters and the point: the warning again
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("1230."));
    EXPECT_EQ(prog.played(Warning), 3);
    EXPECT_EQ(prog.played(Wrong), 0);
    typeKeys(f, QStringLiteral(" "));
    EXPECT_EQ(prog.played(Wrong), 1);
}

TEST_F(DecimalDrill, AWrongAnswerShowsTheValueInRedUntilPlusTwice) {
    decimal::MainFrm* f = start(2);
    ASSERT_NE(f, nullptr);
    const QString v = valueOnScreen(f);
    const int index = f->PreviousProblemIndex;
    // 9, the point from the first Space, then the judging Space: a wrong answer that leaves the
    // counter at 10 and the typed "9." in place.
    typeKeys(f, QStringLiteral("9  "));
    EXPECT_EQ(prog.played(Wrong), 1);
    EXPECT_EQ(fw::S().run.CorrectCount, 0);
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));
    EXPECT_TRUE(shown(f->Label11));
    EXPECT_TRUE(shown(f->seitouLabel));
    EXPECT_EQ(f->seitouLabel->text(), v);
    EXPECT_TRUE(shown(f->Commandkakunin2));
    EXPECT_EQ(f->inputLabel->text(), QStringLiteral("9."));

    // Another key between two pluses breaks the pair, so the correction stays and the problem does
    // not change.
    typeKeys(f, QStringLiteral("+a+"));
    EXPECT_TRUE(shown(f->seitouLabel));
    EXPECT_EQ(f->PreviousProblemIndex, index);
    // Two pluses in a row clear the correction and the input and bring a new entry.
    typeKeys(f, QStringLiteral("a++"));
    EXPECT_FALSE(shown(f->Label11));
    EXPECT_FALSE(shown(f->seitouLabel));
    EXPECT_FALSE(shown(f->Commandkakunin2));
    EXPECT_EQ(f->inputLabel->text(), QString());
    EXPECT_NE(f->PreviousProblemIndex, index);
    typeKeys(f, valueOnScreen(f) + u' ');
    EXPECT_EQ(prog.played(Correct), 1);
    EXPECT_EQ(fw::S().run.CorrectCount, 1);
}

TEST_F(DecimalDrill, TheClockRunsOutIntoATimeOutAndLaterKeysAreIgnored) {
    decimal::MainFrm* f = start(3);
    ASSERT_NE(f, nullptr);
    // The right answer, whose judging Space comes while the "時間切れ" cover is up.
    typeKeys(f, valueOnScreen(f));
    KeyOnShow spaceOnCover(f->sPicture2, f);
    // The clock jumps 600 000 ms past the run's start, and the timer is called by hand to find the
    // time out.
    prog.env.clock.tick = fw::S().run.RunStartTimer + 600'000;
    f->sTimer1_Timer();
    EXPECT_EQ(fw::S().run.TimeUp, 1);
    // The Space posted when the cover shows comes after the time out and is not judged: no correct
    // count and no correct sound.
    EXPECT_EQ(fw::S().run.CorrectCount, 0);
    EXPECT_EQ(prog.played(Correct), 0);
    ASSERT_EQ(prog.recordCount(), 1);
    EXPECT_EQ(prog.record(1).ResultSeconds, 99999);
    EXPECT_EQ(prog.record(1).Level, 3);
    EXPECT_NE(plat::loadedForm(QStringLiteral("FrmSyuuryou")), nullptr);
}

struct DecimalRoad : RoadTest {};

TEST_F(DecimalRoad, SignInRunTheMixedLevelByKeysAndBackToTheBoard) {
    Program prog(QStringLiteral("FracDecimal"), &programs::FracDecimal::install,
                 &programs::FracDecimal::SetupLevelsAndShowBoard, true, FiveLevels);
    // The results file starts empty, before any run of this test.
    tsupport::Installation::writeBytes(prog.inst->resultsFile(), QByteArray());
    // The board is unloaded so that the one found after sign-in is the one the sign-in road loads.
    plat::unloadForm(QStringLiteral("seisekitime1"));
    signIn(QStringLiteral("佐藤"));
    plat::Form* board = plat::loadedForm(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    // Key 5 picks the fifth level, which the drill labels 混合.
    QTest::keyClick(board, '5');
    plat::doEvents();
    decimal::MainFrm* f = drill();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sLabel7->text(), QStringLiteral("佐藤　花子"));
    EXPECT_EQ(f->sLabel8->text(), QStringLiteral("混合"));

    std::set<int> tables;
    int answered = 0;
    int previous = 0;
    while (drill() && answered < 20) {
        EXPECT_NE(f->PreviousProblemIndex, previous);   // never the same entry twice in a row
        previous = f->PreviousProblemIndex;
        // The mixed level draws from more than one table; the set collects which tables came up.
        tables.insert(f->problem.table);
        prog.env.clock.advanceMs(5000);
        f->sTimer1_Timer();
        const QString v = valueOnScreen(f);
        // The third answer gets an extra 1 typed behind the right value, so it is judged wrong,
        // and the two pluses acknowledge the correction.
        if (answered == 2) {
            typeKeys(f, v + QStringLiteral("1 ++"));   // one wrong answer, acknowledged
        } else if (answered % 2 == 0) {
            typeKeys(f, v + u' ');
        } else {
            // The point put by Space in place of a typed one.
            typeKeys(f, v.section(u'.', 0, 0) + u' ' + v.section(u'.', 1) + u' ');
        }
        ++answered;
    }
    EXPECT_EQ(answered, 12);
    EXPECT_GE(tables.size(), 2u);

    tsupport::expectResultThenBoard(prog, QStringLiteral("FracDecimal"), QStringLiteral("混合"), 60, 2, 5);
}

}  // namespace
