// The mixed-number drill driven by key presses: its fields and keys, the hint timers, wrong answers,
// its own end of run with the elapsed seconds after a time-out, and the whole road of a run.
#include "drills/mixed/mixedmainfrm.h"
#include "framework/practice/FrmSyuuryou.h"
#include "programs/FracMixed/identity.h"
#include "tests/drills/mixed_support.h"

#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace fractest;

namespace {

const QString Wrong1 = QStringLiteral("snd3");    // "間違い音1"
const QString Wrong2 = QStringLiteral("snd4");    // "間違い音2"
const QString Correct = QStringLiteral("snd2");   // "正解音2"

mixed::MainFrm* drill() { return plat::loaded<mixed::MainFrm>(QStringLiteral("MainFrm")); }

QString field(mixed::MainFrm* f, int i) { return f->Label1[std::size_t(i)]->text(); }
bool boxed(mixed::MainFrm* f, int i) { return f->Label1[std::size_t(i)]->frameShape() == QFrame::Box; }
bool cursorOn(mixed::MainFrm* f, int i) { return f->Label1[std::size_t(i)]->autoFillBackground(); }

// The answer as a pupil types it, read from the worked hint: "7÷3＝2あまり1" or "2×3＋1＝7".
QString answerFromHint(mixed::MainFrm* f) {
    f->Timer1_Timer();
    f->Timer2_Timer();
    const QString hint = f->Label12->text();
    static const QRegularExpression division(QStringLiteral("^(\\d+)÷(\\d+)＝(\\d+)あまり(\\d+)$"));
    static const QRegularExpression sum(QStringLiteral("^(\\d+)×(\\d+)＋(\\d+)＝(\\d+)$"));
    if (auto m = division.match(hint); m.hasMatch())
        return m.captured(3) + u' ' + m.captured(2) + u' ' + m.captured(4) + u' ';
    if (auto m = sum.match(hint); m.hasMatch()) return m.captured(2) + u' ' + m.captured(4) + u' ';
    ADD_FAILURE() << "no worked hint: " << hint.toStdString();
    return QString();
}

struct MixedDrill : ::testing::Test {
    Program prog{QStringLiteral("FracMixed"), &programs::FracMixed::install,
                 &programs::FracMixed::SetupLevelsAndShowBoard};
    mixed::MainFrm* start(int level) {
        mixed::MainFrm* f = prog.start<mixed::MainFrm>(level);
        EXPECT_NE(f, nullptr);
        return f;
    }
    void tickTo(mixed::MainFrm* f, std::int64_t msSinceStart) {
        prog.env.clock.tick = f->RunStart + msSinceStart;
        f->stimer1_Timer();
    }
};

// The pass-line mark on the time bar, drawn as the pupil sees it: it differs from the green band the
// strip lies on and from the white bar, between the pass-time bar and the end of the mark.
TEST_F(MixedDrill, ThePassLineMarkShowsOnTheBand) {
    mixed::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    const QImage strip = f->grab().toImage();
    const QRect mark = f->sShape4->geometry();
    const QRect pass = f->sShape3->geometry();
    ASSERT_TRUE(f->sShape4->isVisibleTo(f));
    ASSERT_GT(mark.right(), pass.right() + 4);
    const int y = mark.center().y();
    const QColor band = strip.pixelColor(mark.center().x(), mark.top() - 5);
    EXPECT_EQ(band, plat::vbColor(0x80FF80));
    int lost = 0;
    for (int x = pass.right() + 2; x < mark.right() - 1; ++x)
        if (strip.pixelColor(x, y) == band || strip.pixelColor(x, y) == QColor(Qt::white)) ++lost;
    EXPECT_EQ(lost, 0);
    // Its end stands out too, so that the pupil sees where the pass line lies.
    EXPECT_NE(strip.pixelColor(mark.right(), y), strip.pixelColor(mark.right() + 2, y));
}

TEST_F(MixedDrill, ProblemShowsTheFractionAndTheFieldsOfItsDirection) {
    mixed::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Okabe塾"));
    EXPECT_EQ(f->sLabel2->text(), QStringLiteral("FracMixed"));
    EXPECT_EQ(f->sText8->text(), QStringLiteral("山田　太郎"));
    EXPECT_EQ(f->sText1->text(), QStringLiteral("1"));
    EXPECT_EQ(f->sText3->text(), QStringLiteral("10"));
    EXPECT_EQ(f->sText2->text(), QStringLiteral("0"));
    EXPECT_EQ(f->Label11->text(), QStringLiteral("移動、決定=ｽﾍﾟｰｽ　　戻す=\"↓\""));
    EXPECT_TRUE(f->stimer1->isActive());
    EXPECT_FALSE(f->sTimer2->isActive());   // no minutes label on this form
    EXPECT_EQ(fw::S().run.TimeLimitSeconds, 600);

    // Level 1: n/d to the mixed number, all three fields boxed, the whole part first.
    EXPECT_EQ(field(f, 1), QString());
    EXPECT_EQ(field(f, 2).toInt(), f->ProblemDenominator);
    EXPECT_EQ(field(f, 3).toInt(), f->ProblemNumerator);
    EXPECT_NE(f->ProblemNumerator % f->ProblemDenominator, 0);
    for (int i : {4, 5, 6}) EXPECT_TRUE(boxed(f, i)) << i;
    EXPECT_TRUE(cursorOn(f, 4));
    EXPECT_FALSE(shown(f->Label1[7]));
    EXPECT_FALSE(shown(f->Picture1));
    const QRect home = f->twips(f->Label1[5]);

    // Level 2: w r/d to n/d; the whole-part field is unused and the answer fraction takes its place.
    plat::unloadForm(QStringLiteral("MainFrm"));
    plat::doEvents();
    f = start(2);
    ASSERT_NE(f, nullptr);
    const mixed::Fraction p = f->problem();
    EXPECT_EQ(field(f, 1).toInt(), p.whole());
    EXPECT_EQ(field(f, 2).toInt(), p.d);
    EXPECT_EQ(field(f, 3).toInt(), p.rest());
    EXPECT_FALSE(boxed(f, 4));
    EXPECT_TRUE(boxed(f, 5));
    EXPECT_TRUE(cursorOn(f, 5));
    EXPECT_EQ(f->twips(f->Label1[5]).left(), home.left() - home.width());
}

// Keys typed from the start of a problem: the fields they leave, and where the cursor stands.
TEST_F(MixedDrill, FieldKeysTypeMoveAndEmptyAsAPupilExpects) {
    struct Case { int level; QString keys; QString f4, f5, f6; int cursor; };
    const Case cases[] = {
        {1, "123", "12", "", "", 4},          // a third digit is dropped
        {1, "1a-.+2", "12", "", "", 4},       // letters and signs are dropped
        {1, "12\b", "1", "", "", 4},
        {1, "\b", "", "", "", 4},
        {1, "1 2>", "1", "2", "", 6},
        {1, "1 2>>", "1", "2", "", 4},        // past the numerator back to the whole part
        {1, "<", "", "", "", 6},
        {1, "1>>9<<v", "", "", "", 6},        // Down from the first field empties it and the numerator
        {1, "1 2 3v", "1", "", "", 5},
        {1, "1 2 3^", "", "", "", 4},
        {2, "", "", "", "", 5},
        {2, "3 7^", "", "", "", 5},
        {2, "<", "", "", "", 6},
        {2, ">>", "", "", "", 5},             // the whole-part field is skipped
        {2, "3v", "", "", "", 6},
        {2, "12 34", "", "12", "34", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("level %1, keys \"%2\"").arg(c.level).arg(c.keys).toStdString());
        mixed::MainFrm* f = start(c.level);
        ASSERT_NE(f, nullptr);
        typeKeys(f, c.keys);
        EXPECT_EQ(field(f, 4), c.f4);
        EXPECT_EQ(field(f, 5), c.f5);
        EXPECT_EQ(field(f, 6), c.f6);
        EXPECT_EQ(f->CurrentField, c.cursor);
        for (int i : {4, 5, 6}) EXPECT_EQ(cursorOn(f, i), i == c.cursor) << i;
        EXPECT_EQ(boxed(f, 4), c.level == 1);
        EXPECT_TRUE(boxed(f, 5) && boxed(f, 6));
        EXPECT_TRUE(prog.env.sound.played.isEmpty());
        EXPECT_EQ(fw::S().run.CorrectCount, 0);
        plat::unloadForm(QStringLiteral("MainFrm"));
        plat::doEvents();
    }
}

TEST_F(MixedDrill, HintsComeLaterAsTheCountRisesAndSoonerAfterAWrongAnswer) {
    mixed::MainFrm* f = start(3);
    ASSERT_NE(f, nullptr);
    auto intervals = [&](int ms) {
        EXPECT_EQ(f->Timer1->interval(), ms);
        EXPECT_EQ(f->Timer2->interval(), ms);
        EXPECT_TRUE(f->Timer1->isActive());
        EXPECT_FALSE(f->Timer2->isActive());
        EXPECT_FALSE(shown(f->Label12));
    };
    intervals(2000);
    // The first hint shows the sum to work, and starts the second, which adds its result.
    f->Timer1_Timer();
    EXPECT_TRUE(shown(f->Label12));
    EXPECT_EQ(f->Label12->text(), mixed::hintProblemText(f->ConversionDirection, f->problem()));
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_TRUE(f->Timer2->isActive());
    f->Timer2_Timer();
    EXPECT_EQ(f->Label12->text(), mixed::hintFullText(f->ConversionDirection, f->problem()));
    EXPECT_FALSE(f->Timer2->isActive());

    typeKeys(f, answerFromHint(f));
    intervals(2500);
    typeKeys(f, answerFromHint(f));
    intervals(3000);
    EXPECT_EQ(f->sText3->text(), QStringLiteral("8"));

    // A wrong answer: its own sound, the worked hint and the correct answer, the timers stopped.
    const mixed::Fraction p = f->problem();
    const int dir = f->ConversionDirection;
    typeKeys(f, QStringLiteral("   "));
    EXPECT_EQ(prog.played(Wrong1), 1);
    EXPECT_EQ(prog.played(Wrong2), 0);
    EXPECT_EQ(f->sText3->text(), QStringLiteral("9"));
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_FALSE(f->Timer2->isActive());
    EXPECT_TRUE(shown(f->Picture1));
    EXPECT_TRUE(shown(f->Label12));
    EXPECT_EQ(f->Label12->text(), mixed::hintFullText(dir, p));
    EXPECT_EQ(shown(f->Label1[8]), dir == mixed::ToMixed);
    if (dir == mixed::ToMixed) {
        EXPECT_EQ(f->Label1[8]->text().toInt(), p.whole());
        EXPECT_EQ(f->Label1[10]->text().toInt(), p.rest());
    } else {
        EXPECT_EQ(f->Label1[10]->text().toInt(), p.n);
    }
    EXPECT_EQ(f->Label1[9]->text().toInt(), p.d);

    // Only "+" twice in a row goes on; the next problem waits as long as the count now says.
    typeKeys(f, QStringLiteral("+a+"));
    EXPECT_TRUE(shown(f->Picture1));
    typeKeys(f, QStringLiteral("a++"));
    EXPECT_FALSE(shown(f->Picture1));
    intervals(2500);
}

TEST_F(MixedDrill, WrongAnswersNeverTakeTheCountBelowZero) {
    mixed::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    // Space on the numerator judges, also with the other fields empty.
    typeKeys(f, QStringLiteral("  5 "));
    EXPECT_EQ(fw::S().run.CorrectCount, 0);
    EXPECT_EQ(f->sText3->text(), QStringLiteral("10"));
    EXPECT_EQ(prog.played(Wrong1), 1);
    typeKeys(f, QStringLiteral("++"));
    typeKeys(f, answerFromHint(f));
    EXPECT_EQ(fw::S().run.CorrectCount, 1);
    EXPECT_EQ(prog.played(Correct), 1);
}

TEST_F(MixedDrill, TenNetCorrectAnswersRecordTheTimeAndShowTheResultAtOnce) {
    mixed::MainFrm* f = start(2);
    ASSERT_NE(f, nullptr);
    QPointer<mixed::MainFrm> form(f);
    for (int i = 1; i <= 10; ++i) {
        tickTo(f, i * 3000);
        EXPECT_EQ(f->sText2->text(), QString::number(i * 3));
        const std::int64_t before = prog.env.clock.tick;
        typeKeys(f, answerFromHint(f));
        if (i == 10) {
            EXPECT_LT(prog.env.clock.tick - before, 1000);   // no wait before the result
        }
    }
    EXPECT_EQ(fw::S().run.TimeUp, 0);
    ASSERT_EQ(prog.recordCount(), 1);
    EXPECT_EQ(prog.record(1).ResultSeconds, 30);
    EXPECT_EQ(prog.record(1).Level, 2);
    EXPECT_NE(plat::loadedForm(QStringLiteral("FrmSyuuryou")), nullptr);
    EXPECT_EQ(plat::loadedForm(QStringLiteral("MainFrm")), nullptr);
    ASSERT_TRUE(form);   // unloaded, not yet deleted: the cover stayed plain
    EXPECT_TRUE(shown(form->sPicture2));
    EXPECT_FALSE(shown(form->lblsss1));
    EXPECT_FALSE(shown(form->lblsss2));
    EXPECT_FALSE(form->stimer1->isActive());
}

// A level without a time limit counts its twenty seconds down and then ends as the other drills end
// such a run: no record, and the board again rather than a blank cover.
TEST_F(MixedDrill, ALevelWithoutATimeLimitEndsBackOnTheBoard) {
    fw::S().identity.LevelKind[1] = 0;
    mixed::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sText2->text(), QStringLiteral("20"));
    tickTo(f, 5000);
    EXPECT_EQ(f->sText2->text(), QStringLiteral("15"));
    typeKeys(f, answerFromHint(f));
    tickTo(f, 20'000);
    EXPECT_EQ(plat::loadedForm(QStringLiteral("MainFrm")), nullptr);
    EXPECT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
    EXPECT_EQ(plat::loadedForm(QStringLiteral("FrmSyuuryou")), nullptr);
    EXPECT_EQ(prog.recordCount(), 0);
}

TEST(MixedTimeOut, RecordsTheElapsedSecondsAndIgnoresASpaceThatComesMeanwhile) {
    Program prog(QStringLiteral("FracMixed"), &programs::FracMixed::install,
                 &programs::FracMixed::SetupLevelsAndShowBoard, true);
    mixed::MainFrm* f = prog.start<mixed::MainFrm>(1);
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 9; ++i) typeKeys(f, answerFromHint(f));
    // The last answer typed but for its judging Space, which arrives while the clock runs out.
    const QString last = answerFromHint(f);
    typeKeys(f, last.left(last.size() - 1));
    postKey(f, u' ');
    const int correctBefore = prog.played(Correct);
    prog.env.clock.tick = f->RunStart + 600'400;
    const std::int64_t before = prog.env.clock.tick;
    f->stimer1_Timer();
    EXPECT_LT(prog.env.clock.tick - before, 1000);   // the result screen follows at once

    EXPECT_EQ(fw::S().run.TimeUp, 1);
    EXPECT_EQ(fw::S().run.CorrectCount, 9);
    EXPECT_EQ(prog.played(Correct), correctBefore);
    ASSERT_EQ(prog.recordCount(), 1);
    const fw::ResultRecord r = prog.record(1);
    EXPECT_EQ(r.ResultSeconds, 600);
    EXPECT_EQ(r.Level, 1);
    EXPECT_EQ(r.PupilNumber, 1);

    auto* res = plat::loaded<practice::FrmSyuuryou>(QStringLiteral("FrmSyuuryou"));
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->Label20->text(), QStringLiteral("時間切れ"));
    EXPECT_EQ(res->Label18->text(), QStringLiteral("今の成績：600秒"));
    EXPECT_EQ(res->Label19->text(), practice::FrmSyuuryou::PointsLine(1, 600));
    // Counted as a run of today, as every time below 6000 seconds is.
    EXPECT_EQ(fw::S().stats.TodayRuns(1, 1), 1);
}

struct MixedRoad : RoadTest {};

TEST_F(MixedRoad, SignInRunLevelThreeByKeysAndBackToTheBoard) {
    Program prog(QStringLiteral("FracMixed"), &programs::FracMixed::install,
                 &programs::FracMixed::SetupLevelsAndShowBoard, true);
    tsupport::Installation::writeBytes(prog.inst->resultsFile(), QByteArray());
    plat::unloadForm(QStringLiteral("seisekitime1"));
    signIn(QStringLiteral("佐藤"));
    EXPECT_EQ(fw::S().pupil.CurrentPupil, 2);
    plat::Form* board = plat::loadedForm(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    QTest::keyClick(board, '3');
    plat::doEvents();
    mixed::MainFrm* f = drill();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sText8->text(), QStringLiteral("佐藤　花子"));
    EXPECT_EQ(f->sText1->text(), QStringLiteral("3"));

    std::set<int> directions;
    int answered = 0;
    while (drill() && answered < 20) {
        directions.insert(f->ConversionDirection);
        f->RunStart -= 4000;   // four seconds a problem
        f->stimer1_Timer();
        if (answered == 4) {
            typeKeys(f, QStringLiteral("   ++"));   // one wrong answer, acknowledged
        } else {
            typeKeys(f, answerFromHint(f));
        }
        ++answered;
    }
    EXPECT_EQ(answered, 12);   // 11 right and 1 wrong make ten net
    EXPECT_EQ(directions, (std::set<int>{mixed::ToMixed, mixed::ToImproper}));

    tsupport::expectResultThenBoard(prog, QStringLiteral("FracMixed"), QStringLiteral("ﾚﾍﾞﾙ3"), 48, 2, 3);
}

}  // namespace
