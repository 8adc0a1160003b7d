// The reduce-fractions drill of vu, driven by key presses.
#include "tests/practice/vu_helpers.h"

#include <QImage>
#include <QTimer>
#include <QTimerEvent>
#include <functional>
#include <set>

namespace vutest {
namespace {

using Drill = VuFixture;

QString box(reduce::MainFrm* f, int i) { return f->lblBunsuuIn[i]->text(); }

TEST_F(Drill, StatusStripAndTimeBarAtTheStart) {
    addRecord(1, 50);
    addRecord(1, 70);
    addRecord(2, 80);
    addRecord(1, 90, 1);   // yesterday: not today's
    fw::ComputeResultStatistics();
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Label1->text(), QStringLiteral("vuしなさい"));
    EXPECT_EQ(f->sLabel2->text(), QStringLiteral("vu"));
    EXPECT_EQ(f->sLabel7->text(), QStringLiteral("山田　太郎"));
    EXPECT_EQ(f->sLabel8->text(), QStringLiteral("レベル１"));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));
    EXPECT_EQ(f->sLabel10->text(), QStringLiteral("0"));
    EXPECT_EQ(f->sLabel11->text(), QStringLiteral("3"));
    EXPECT_EQ(f->sLabel12->text(), QStringLiteral("4"));
    EXPECT_EQ(f->sLabel13->text(), QStringLiteral("5"));
    EXPECT_EQ(f->sLabel14->text(), QStringLiteral("テスト小学校"));
    // Pass time 60 and pass-line time 120: a limit of 600 s over 15000 twips.
    EXPECT_EQ(fw::S().run.TimeLimitSeconds, 600);
    EXPECT_EQ(f->twips(f->sShape5).width(), 15000);
    EXPECT_EQ(f->twips(f->sShape3).width(), 1500);
    EXPECT_EQ(f->twips(f->sShape4).width(), 3000);
    EXPECT_FALSE(f->sShape2->isVisible());
    EXPECT_FALSE(f->sPicture2->isVisible());
    // The first problem: a reducible fraction, box 1 open.
    const int d = f->qLabel1->text().toInt(), n = f->qLabel2->text().toInt();
    EXPECT_GT(fw::GreatestCommonDivisor(n, d), 1);
    EXPECT_TRUE(f->lblBunsuuIn[1]->isVisible());
    EXPECT_FALSE(f->lblBunsuuIn[2]->isVisible());
    EXPECT_FALSE(f->Picture1->isVisible());
}

TEST_F(Drill, PracticeLevelShowsNoRunCounts) {
    fw::S().identity.LevelNames[1] = QStringLiteral("レベル４練習");
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sLabel11->text(), QStringLiteral("－"));
    EXPECT_EQ(f->sLabel12->text(), QStringLiteral("－"));
}

TEST_F(Drill, SixEighthsAtOnceOrInTwoSteps) {
    struct Case { QString keys; QString message; QStringList sounds; };
    const Case cases[] = {
        {QStringLiteral("4 3 "), QString(), {QStringLiteral("snd2")}},
        {QStringLiteral("8 6 "), QStringLiteral("まだまだできる"), {QStringLiteral("警告1")}},
        {QStringLiteral("8 6 4 3 "), QString(), {QStringLiteral("警告1"), QStringLiteral("snd2")}},
        {QStringLiteral("8 6 8 6 4 3 "), QString(), {QStringLiteral("警告1"), QStringLiteral("警告1"), QStringLiteral("snd2")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        env.sound.played.clear();
        fw::S().run.CorrectCount = 0;
        reduce::MainFrm* f = drill() ? drill() : start(1);
        f->Commandkakunin_Click();
        f->showProblem(8, 6);
        type(f, c.keys);
        EXPECT_EQ(played(), c.sounds);
        const bool done = c.sounds.last() == QStringLiteral("snd2");
        EXPECT_EQ(fw::S().run.CorrectCount, done ? 1 : 0);
        if (done) {
            EXPECT_NE(f->qLabel1->text(), QStringLiteral("8"));   // the next problem
            EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
        } else {
            EXPECT_TRUE(f->Label3->isVisible());
            EXPECT_EQ(f->Label3->text(), c.message);
            EXPECT_TRUE(f->lblBunsuuIn[3]->isVisible());
            EXPECT_TRUE(f->Line1[3]->isVisible());   // the first step's denominator is struck
            EXPECT_EQ(f->CurrentDenominator, 8);
            EXPECT_EQ(f->CurrentBox, 3);
        }
    }
}

TEST_F(Drill, TwelveTwentyFourthsInThreeSteps) {
    struct Case { QString keys; bool right; QStringList messages; };
    const Case cases[] = {
        {QStringLiteral("24 12 12 6 2 1 "), true, {QStringLiteral("まだまだできる"), QStringLiteral("ラストチャンス")}},
        {QStringLiteral("24 12 12 6 6 3 "), false, {QStringLiteral("まだまだできる"), QStringLiteral("ラストチャンス")}},
        {QStringLiteral("12 6 2 1 "), true, {QStringLiteral("まだまだできる")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        env.sound.played.clear();
        fw::S().run.CorrectCount = 0;
        reduce::MainFrm* f = drill() ? drill() : start(3);
        f->Commandkakunin_Click();
        f->showProblem(24, 12);
        QStringList seen;
        const QStringList steps = c.keys.split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < steps.size(); ++i) {
            type(f, steps[i] + u' ');
            if (i % 2 == 1 && i + 1 < steps.size() && f->Label3->isVisible()) seen << f->Label3->text();
        }
        EXPECT_EQ(seen, c.messages);
        if (c.right) {
            EXPECT_EQ(fw::S().run.CorrectCount, 1);
            EXPECT_EQ(played().last(), QStringLiteral("snd2"));
            continue;
        }
        EXPECT_EQ(f->Label3->text(), QStringLiteral("もっと短く終わらせなさい！！"));
        EXPECT_TRUE(f->Label3->isVisible());
        EXPECT_TRUE(f->Picture1->isVisible());
        EXPECT_EQ(f->inputLabel->text(), QStringLiteral("どちらも12でわって"));
        EXPECT_EQ(f->Label5->text(), QStringLiteral("12"));
        EXPECT_EQ(f->Label4->text(), QStringLiteral("24"));
        EXPECT_EQ(f->lblBunsuuIn[20]->text(), QStringLiteral("1"));
        EXPECT_EQ(f->lblBunsuuIn[19]->text(), QStringLiteral("2"));
        EXPECT_TRUE(f->Commandkakunin2->isVisible());
        EXPECT_EQ(played(), (QStringList{QStringLiteral("警告1"), QStringLiteral("警告1"), QStringLiteral("snd4")}));
        EXPECT_EQ(fw::S().run.CorrectCount, 0);
        type(f, QStringLiteral("++"));
    }
}

TEST_F(Drill, WrongDenominatorAndTheTwoPluses) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    f->showProblem(8, 6);
    type(f, QStringLiteral("5 "));   // neither divides 8 nor is a multiple of 4
    EXPECT_EQ(played(), QStringList{QStringLiteral("snd4")});
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_TRUE(f->Commandkakunin2->isVisible());
    EXPECT_FALSE(f->lblBunsuuIn[2]->isVisible());
    EXPECT_EQ(fw::S().run.CorrectCount, 0);
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));   // never below 0
    EXPECT_EQ(fw::S().run.PlusAckState, 1);

    type(f, QStringLiteral("+a+3 "));   // another key between the pluses: not yet
    EXPECT_EQ(f->qLabel1->text(), QStringLiteral("8"));
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_EQ(box(f, 1), QStringLiteral("5"));   // keys of the wait type nothing
    type(f, QStringLiteral("++"));
    EXPECT_EQ(fw::S().run.PlusAckState, 0);
    EXPECT_FALSE(f->Picture1->isVisible());
    EXPECT_FALSE(f->Commandkakunin2->isVisible());
    EXPECT_NE(f->qLabel1->text(), QStringLiteral("8"));
    EXPECT_EQ(box(f, 1), QString());
    EXPECT_EQ(f->CurrentBox, 1);
}

TEST_F(Drill, WrongAnswerTakesOneCorrectBack) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    answerRight(f);
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
    f->showProblem(8, 6);
    type(f, QStringLiteral("4 1 "));
    EXPECT_EQ(fw::S().run.CorrectCount, 0);
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("10"));
}

TEST_F(Drill, BoxValuesAreTheirLeadingDigits) {
    const struct { const char* text; std::int64_t value; } cases[] = {
        {"12/", 12}, {"/", 0}, {"", 0}, {"007", 7}, {"3/4", 3}, {"/5", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(reduce::boxValue(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_GT(reduce::boxValue(QStringLiteral("123456789012345678901234567890")), 32767);
}

TEST_F(Drill, SpaceOnAnEmptyBoxOrOnSlashAloneIsIgnored) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    f->showProblem(12, 6);
    type(f, QStringLiteral(" / "));
    EXPECT_EQ(box(f, 1), QStringLiteral("/"));
    EXPECT_EQ(f->CurrentBox, 1);
    EXPECT_TRUE(played().isEmpty());
    type(f, QStringLiteral("\b12/ "));   // "12/" counts as 12
    EXPECT_EQ(f->CurrentBox, 2);
    EXPECT_EQ(f->CurrentDenominator, 12);
    type(f, QStringLiteral("\b\b\b\b"));   // Backspace on an empty box does nothing
    EXPECT_EQ(box(f, 2), QString());
    EXPECT_EQ(box(f, 1), QStringLiteral("12/"));
}

// What a box shows, as the pupil sees it: the characters drawn apart from each other in a row (runs
// of inked columns, one a character), and whether the drawing keeps off the box's edges, so that no
// character is cut. The box is drawn with and without its text; ink is what the text adds.
struct BoxInk {
    int characters = 0;
    bool clearOfTheEdges = false;
};
BoxInk shownIn(QLabel* box) {
    const QString text = box->text();
    box->setText(QString());
    const QImage blank = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    box->setText(text);
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = box->contentsRect();
    std::vector<bool> inked(std::size_t(drawn.width()), false);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qGray(blank.pixel(x, y)) - qGray(drawn.pixel(x, y)) > 60) inked[std::size_t(x)] = true;
    BoxInk out;
    int first = -1, last = -1;
    for (int x = 0; x < drawn.width(); ++x) {
        if (!inked[std::size_t(x)]) continue;
        if (x == 0 || !inked[std::size_t(x) - 1]) ++out.characters;
        if (first < 0) first = x;
        last = x;
    }
    out.clearOfTheEdges = first > inside.left() && last < inside.right();
    return out;
}

// A box keeps every character typed, however many, and shows them whole: a longer number is drawn
// smaller; Backspace rubs out the last one.
TEST_F(Drill, ABoxKeepsAndShowsEveryCharacterTyped) {
    reduce::MainFrm* f = start(3);
    ASSERT_NE(f, nullptr);
    f->resize(1024, 768);
    f->showProblem(48, 36);
    for (const QString& keys : {QStringLiteral("12"), QStringLiteral("345"), QStringLiteral("678901")}) {
        type(f, keys);
        const BoxInk ink = shownIn(f->lblBunsuuIn[1]);
        EXPECT_EQ(ink.characters, box(f, 1).size()) << box(f, 1).toStdString();
        EXPECT_TRUE(ink.clearOfTheEdges) << box(f, 1).toStdString();
    }
    EXPECT_EQ(box(f, 1), QStringLiteral("12345678901"));
    type(f, QStringLiteral("\b\b\b\b\b\b\b\b\b"));
    EXPECT_EQ(box(f, 1), QStringLiteral("12"));
    type(f, QStringLiteral("\b\b0012 "));   // 12 as typed with two zeros before it
    EXPECT_EQ(f->CurrentBox, 2);
    EXPECT_EQ(box(f, 1), QStringLiteral("0012"));
    EXPECT_TRUE(played().isEmpty());
}

// A right answer typed with leading zeros is right: the box is judged by its value and shows what
// was typed.
TEST_F(Drill, LeadingZerosAreJudgedByTheValue) {
    struct Case { QString keys; QStringList sounds; QString shown; };
    const Case cases[] = {
        {QStringLiteral("0004 0003 "), {QStringLiteral("snd2")}, QString()},
        {QStringLiteral("04 000000003 "), {QStringLiteral("snd2")}, QString()},
        {QStringLiteral("0008 0006 "), {QStringLiteral("警告1")}, QStringLiteral("まだまだできる")},
        {QStringLiteral("00005 "), {QStringLiteral("snd4")}, QString()},
    };
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    f->resize(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.toStdString());
        env.sound.played.clear();
        fw::S().run.CorrectCount = 0;
        f->showProblem(8, 6);
        const QStringList steps = c.keys.split(u' ', Qt::SkipEmptyParts);
        // Each step as typed stands whole in its box before Space is pressed.
        for (int i = 0; i < steps.size(); ++i) {
            type(f, steps[i]);
            EXPECT_EQ(box(f, i + 1), steps[i]);
            const BoxInk ink = shownIn(f->lblBunsuuIn[i + 1]);
            EXPECT_EQ(ink.characters, steps[i].size());
            EXPECT_TRUE(ink.clearOfTheEdges);
            type(f, QStringLiteral(" "));
        }
        EXPECT_EQ(played(), c.sounds);
        EXPECT_EQ(fw::S().run.CorrectCount, c.sounds.last() == QStringLiteral("snd2") ? 1 : 0);
        if (!c.shown.isEmpty()) EXPECT_EQ(f->Label3->text(), c.shown);
        if (c.sounds.last() == QStringLiteral("snd4")) type(f, QStringLiteral("++"));
    }
}

TEST_F(Drill, NumbersOfAnyLengthAreWrongNotWrapped) {
    // 65539 and 65540 would read as 3 and 4 in 16 bits.
    const QString cases[] = {QStringLiteral("99999999999999999999999 "), QStringLiteral("65540 "),
                             QStringLiteral("4 65539 "), QStringLiteral("4 99999999999999999 "),
                             QStringLiteral("8 65542 ")};
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    for (const QString& keys : cases) {
        SCOPED_TRACE(keys.toStdString());
        env.sound.played.clear();
        f->showProblem(8, 6);
        type(f, keys);
        EXPECT_EQ(played(), QStringList{QStringLiteral("snd4")});
        EXPECT_TRUE(f->Picture1->isVisible());
        type(f, QStringLiteral("++"));
    }
}

TEST_F(Drill, ProblemsOfEachLevel) {
    const std::set<int> level1{4, 6, 8, 9, 10, 12};
    const std::set<int> level2{4, 6, 8, 9, 10, 12, 14, 15, 16, 18, 20, 21, 22};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        reduce::MainFrm* f = start(level);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 400; ++i) {
            f->Command2_Click();
            const int d = f->ProblemDenominator, n = f->ProblemNumerator;
            ASSERT_GT(f->ProblemGcd, 1);
            ASSERT_EQ(f->ProblemGcd, fw::GreatestCommonDivisor(n, d));
            ASSERT_EQ(f->ReducedDenominator * f->ProblemGcd, d);
            ASSERT_EQ(f->ReducedNumerator * f->ProblemGcd, n);
            if (level == 1) {
                ASSERT_TRUE(level1.count(d)) << d;
            }
            if (level == 2) {
                ASSERT_TRUE(level2.count(d)) << d;
            }
            if (level == 3) {
                ASSERT_TRUE(d >= 12 && d <= 49 && n >= 10) << n << "/" << d;
            }
            ASSERT_TRUE(n >= 2 && n <= d - 2) << n << "/" << d;
        }
        // Two problems in a row never share a denominator.
        QString before = f->qLabel1->text();
        for (int i = 0; i < 200; ++i) {
            f->問題作成表示();
            ASSERT_NE(f->qLabel1->text(), before);
            before = f->qLabel1->text();
        }
        plat::unloadForm(QStringLiteral("MainFrm"));
        plat::doEvents();
    }
}

TEST_F(Drill, RunClockAndTimeBar) {
    fw::S().run.ElapsedSeconds = 777;   // left from an earlier run
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fw::S().run.ElapsedSeconds, 0);
    tick(f, 100);
    EXPECT_EQ(fw::S().run.ElapsedSeconds, 100);
    EXPECT_EQ(f->sLabel10->text(), QStringLiteral("100"));
    EXPECT_EQ(f->twips(f->sShape2).width(), 2500);
    EXPECT_EQ(fw::S().run.TimeUp, 0);
}

TEST_F(Drill, RunAcrossMidnightIsTimedOnTheMonotonicClock) {
    env.clock.t = QDateTime(QDate(2026, 6, 15), QTime(23, 59, 30));
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    tick(f, 45);
    EXPECT_EQ(fw::S().run.ElapsedSeconds, 45);
    EXPECT_EQ(f->sLabel10->text(), QStringLiteral("45"));
    tick(f, 560);   // the limit is still reached
    EXPECT_EQ(fw::S().run.TimeUp, 1);
}

// A hand-edited criteria file whose 最低Time is so large that five times it does not fit the run's
// clock: told at start, and the run is timed as long as the clock holds, never timed out at once.
class HugePassLine : public VuFixture {
    void beforeStart() override {
        tsupport::Installation::writeText(inst.data + QStringLiteral("タイム回数データ.txt"),
                                          {QStringLiteral("目標Time,最低Time,ｸﾘｱﾎﾟｲﾝﾄ,ｸﾘｱ回数,ﾎﾟｲﾝﾄ倍率,禁回,禁点,判期間,禁期間,,,"),
                                           QStringLiteral("60,500000000,30,3,1,5,0,7,1,,,"),
                                           QStringLiteral("60,120,30,3,1,5,0,7,1,,,"), QStringLiteral("60,120,30,3,1,0,0,7,1,,,")});
    }
};

TEST_F(HugePassLine, ARunIsNeverTimedOutAtOnce) {
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_TRUE(env.boxes.shown[0].text.contains(
        QStringLiteral("2行目（レベル1）の2番目「最低Time」：「500000000」の５倍が時間切れの秒数に収まらないので、"
                       "時間切れを2147483647秒としました。")));
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fw::S().run.TimeLimitSeconds, 2147483647);
    tick(f, 1);
    tick(f, 3600);
    EXPECT_EQ(fw::S().run.TimeUp, 0);
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(f->sPicture2->isVisible());
    for (int i = 0; i < 10; ++i) answerRight(f);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].ResultSeconds, 3601);
}

TEST_F(Drill, TimeOutRecordsNoTimeAndShowsTheResult) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    answerRight(f);
    tick(f, 599);
    EXPECT_EQ(fw::S().run.TimeUp, 0);
    tick(f, 1);
    EXPECT_EQ(fw::S().run.TimeUp, 1);
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].ResultSeconds, 99999);
    practice::FrmSyuuryou* r = results();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label18->text(), QStringLiteral("記録なし"));
    EXPECT_EQ(r->Label20->text(), QStringLiteral("時間切れ"));
    EXPECT_TRUE(r->Label20->isVisible());
    EXPECT_EQ(r->Label19->text(), QStringLiteral("獲得ポイント：0点×1→0点"));
}

TEST_F(Drill, TimeOutDuringAJudgementComesAtTheNextTick) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    fw::S().run.Judging = 1;
    tick(f, 600);
    EXPECT_EQ(fw::S().run.TimeUp, 0);
    EXPECT_EQ(f->twips(f->sShape2).width(), 15000);
    fw::S().run.Judging = 0;
    tick(f, 1);
    EXPECT_EQ(fw::S().run.TimeUp, 1);
    EXPECT_EQ(records().size(), 1);
}

// A box that, while it waits for OK, lets time pass as the event loop would: every second of the
// clock, each timer of every screen that is running fires.
class WaitingBox : public plat::MessageBoxes {
public:
    explicit WaitingBox(plat::FakeClock& clock) : clock_(clock) { plat::setMessageBoxes(this); }
    ~WaitingBox() override { plat::setMessageBoxes(nullptr); }
    int seconds = 600;
    int ticks = 0;                 // timer events that reached a screen while the box was up
    QStringList running;           // the screens' timers running when the box came up
    std::function<void()> atEnd;   // what the screen shows when the box is answered
    QList<plat::FakeMessageBoxes::Shown> shown;
    plat::Answer ask(const QString& text, const QString& title, plat::Buttons) override {
        shown.push_back({text, title});
        const auto timers = [] {
            QList<QTimer*> out;
            for (const QString& name : plat::loadedFormNames())
                if (QObject* form = plat::loadedForm(name))
                    for (QTimer* t : form->findChildren<QTimer*>())
                        if (t->isActive()) out << t;
            return out;
        };
        for (QTimer* t : timers()) running << t->objectName();
        for (int s = 0; s < seconds; ++s) {
            clock_.advanceMs(1000);
            for (QTimer* t : timers()) {
                QTimerEvent e(t->timerId());
                QCoreApplication::sendEvent(t, &e);
                ++ticks;
            }
        }
        if (atEnd) atEnd();
        return plat::Answer::Ok;
    }
private:
    plat::FakeClock& clock_;
};

// No sound device: the fourth wrong answer in a row brings up "音声エラー", and the program ends when
// it is answered. However long the box waits, nothing works behind it: no timer of any screen runs,
// and the run clock shown stays where it stood, short of the run's limit of 600 seconds.
TEST_F(Drill, TheSoundErrorBoxWaitsWithNothingBehindIt) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    env.sound.failAll = true;
    tick(f, 590);
    WaitingBox box(env.clock);
    QString shownTime;
    int elapsed = -1;
    box.atEnd = [&] {
        shownTime = f->sLabel10->text();
        elapsed = fw::S().run.ElapsedSeconds;
    };
    bool ended = false;
    for (int wrong = 1; wrong <= 4 && !ended; ++wrong) {
        f->showProblem(8, 6);
        try {
            type(f, QStringLiteral("5 ++"));
        } catch (const plat::ProgramEnded& e) {
            EXPECT_EQ(e.code, 1);
            ended = true;
            EXPECT_EQ(wrong, 4);
        }
    }
    EXPECT_TRUE(ended);
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].title, QStringLiteral("音声エラー"));
    EXPECT_EQ(box.shown[0].text, QStringLiteral("音声がでません。師匠を呼びなさい。\r\nno device"));
    EXPECT_EQ(box.running, QStringList{});
    EXPECT_EQ(box.ticks, 0);
    EXPECT_EQ(shownTime, QStringLiteral("590"));
    EXPECT_EQ(elapsed, 590);
    EXPECT_TRUE(records().isEmpty());
}

// The wrong sound's category 間違い音2 named by no file of the list, or its file not there: the
// teacher is told once as the program starts, before any run; then a pupil's wrong answers play
// nothing and the run goes on past the fourth. A file that was there at the start and fails later
// still counts, and the fourth failure ends the program as ever.
struct WrongSoundCase {
    const char* what;
    std::function<void(tsupport::Installation&)> beforeStart, afterStart;
    const char* toldAtStart;   // nullptr: nothing at start
    bool endsAtTheFourth;
};
void PrintTo(const WrongSoundCase& c, std::ostream* os) { *os << c.what; }

const WrongSoundCase wrongSoundCases[] = {
    {"the category left out", [](tsupport::Installation& i) {
         i.writeText(i.sounds + QStringLiteral("新音ファイル.txt"), tsupport::Installation::soundListLines(4));
     }, {}, "「間違い音2」がありません。", false},
    {"its file missing", [](tsupport::Installation& i) { QFile::remove(i.sounds + QStringLiteral("snd4.wav")); }, {},
     "「間違い音2」の「snd4.wav」がありません。", false},
    {"its file removed after the start", {},
     [](tsupport::Installation& i) { QFile::remove(i.sounds + QStringLiteral("snd4.wav")); }, nullptr, true},
};

struct DrillWithoutWrongSound : VuFixture, ::testing::WithParamInterface<WrongSoundCase> {
    void beforeStart() override {
        if (GetParam().beforeStart) GetParam().beforeStart(inst);
    }
};

TEST_P(DrillWithoutWrongSound, WrongAnswersGoOnWithoutTheSoundTheTeacherWasToldOf) {
    const WrongSoundCase& c = GetParam();
    // At start: the note, or nothing.
    EXPECT_EQ(env.boxes.shown.size(), c.toldAtStart ? 1 : 0);
    if (c.toldAtStart && !env.boxes.shown.isEmpty()) {
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_TRUE(env.boxes.shown[0].text.contains(QString::fromUtf8(c.toldAtStart))) << env.boxes.shown[0].text.toStdString();
    }
    env.boxes.shown.clear();
    if (c.afterStart) c.afterStart(inst);

    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    // Wrong answers in a row, each correction acknowledged with "++" as the pupil does.
    int endedAt = 0, corrections = 0;
    for (int wrong = 1; wrong <= 6 && !endedAt; ++wrong) {
        f->showProblem(8, 6);
        try {
            type(f, QStringLiteral("5 "));
            if (f->Commandkakunin2->isVisible()) ++corrections;
            type(f, QStringLiteral("++"));
        } catch (const plat::ProgramEnded&) {
            endedAt = wrong;
        }
    }
    if (c.endsAtTheFourth) {
        EXPECT_EQ(endedAt, 4);
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("音声エラー"));
        return;
    }
    EXPECT_EQ(endedAt, 0);
    EXPECT_TRUE(env.boxes.shown.isEmpty()) << env.boxes.shown.value(0).text.toStdString();
    ASSERT_EQ(drill(), f);   // the run goes on, every correction shown
    EXPECT_EQ(corrections, 6);
    EXPECT_FALSE(f->Picture1->isVisible());
    EXPECT_TRUE(played().isEmpty()) << played().join(u' ').toStdString();
    EXPECT_EQ(fw::S().sounds.SoundErrorCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrillWithoutWrongSound, ::testing::ValuesIn(wrongSoundCases));

TEST_F(Drill, KeysAfterTheEndAreIgnored) {
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    f->showProblem(8, 6);
    fw::S().run.TimeUp = 1;
    type(f, QStringLiteral("4 3 "));
    EXPECT_EQ(box(f, 1), QString());
    EXPECT_TRUE(played().isEmpty());
}

TEST_F(Drill, LevelWithoutPassLineTimeIsRefused) {
    for (int bad : {0, -5}) {
        SCOPED_TRACE(bad);
        env.boxes.shown.clear();
        fw::S().criteria.PassLineTime[1] = bad;
        start(1);
        plat::doEvents();
        ASSERT_EQ(env.boxes.shown.size(), 1);
        EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
        EXPECT_EQ(drill(), nullptr);
        EXPECT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
        EXPECT_TRUE(records().isEmpty());
    }
}

}  // namespace
}  // namespace vutest
