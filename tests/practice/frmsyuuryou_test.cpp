// The result screen after a recorded run.
#include "framework/practice/course.h"
#include "platform/paths.h"
#include "tests/practice/vu_helpers.h"

#include <sys/stat.h>

namespace vutest {
namespace {

// Result builds on VuFixture's helpers: addRecord writes a results record, results() returns the
// loaded result form, played() lists the sounds and drill() the drill form.
class Result : public VuFixture {
protected:
    // The defaults describe an ordinary run: level 1 in 30 seconds, not timed out, with no new
    // record and no earlier clear.
    struct Run {
        int level = 1;
        int result = 30;
        int timeUp = 0;
        int personalBest = 0;
        int levelBest = 0;
        int clearedBefore = 0;
    };
    // The run has been recorded; the screen comes up as after FinishRun.
    practice::FrmSyuuryou* show(const Run& r) {
        // The run is recorded before the screen shows, so the screen's counts include it. In the
        // ordinary-run test, level 1 has 50 and 30 today, giving "2回目", and all levels today give
        // "3回目".
        addRecord(r.level, r.result);
        auto& st = fw::S();
        st.run.SelectedLevel = r.level;
        st.run.ResultTime = r.result;
        st.run.TimeUp = r.timeUp;
        st.stats.NewPersonalBest = r.personalBest;
        st.stats.NewLevelBest = r.levelBest;
        st.stats.LevelClearedBefore = r.clearedBefore;
        // Earlier sounds are cleared so played() holds only this screen's.
        env.sound.played.clear();
        plat::showForm(QStringLiteral("FrmSyuuryou"));
        return results();
    }
};

TEST_F(Result, PointsLine) {
    // With a pass time of 60, the base points fall as the result grows: 5 at 60, 4 from 61 to 119,
    // 1 from 120 to 599 and 0 from 600. A result of 30 gives 11 and 0 gives 55. In these cases the
    // fraction of the product is dropped: 11 × 1.5 = 16.5 shows 16, and 55 × 1.1 = 60.5 shows 60.
    struct Case { int passTime; float factor; int result; const char* line; };
    const Case cases[] = {
        {60, 1.5f, 30, "獲得ポイント：11点×1.5→16点"},
        {60, 1, 60, "獲得ポイント：5点×1→5点"},
        {60, 1, 61, "獲得ポイント：4点×1→4点"},
        {60, 1, 119, "獲得ポイント：4点×1→4点"},
        {60, 1, 120, "獲得ポイント：1点×1→1点"},
        {60, 1, 599, "獲得ポイント：1点×1→1点"},
        {60, 1, 600, "獲得ポイント：0点×1→0点"},
        {60, 2, 99999, "獲得ポイント：0点×2→0点"},
        {60, 1.1f, 0, "獲得ポイント：55点×1.1→60点"},
        {2000, 1, 1500, "獲得ポイント：5点×1→5点"},   // the whole result in the cube, not "150"
    };
    for (const Case& c : cases) {
        fw::S().criteria.PassTime[1] = c.passTime;
        fw::S().criteria.PointFactor[1] = c.factor;
        EXPECT_EQ(practice::FrmSyuuryou::PointsLine(1, c.result), QString::fromUtf8(c.line)) << c.result;
    }
}

// The record dated three days back is left out of both of today's counts.
TEST_F(Result, TextsOfAnOrdinaryRun) {
    addRecord(1, 50);
    addRecord(2, 50);
    addRecord(1, 50, 3);   // not today
    practice::FrmSyuuryou* r = show({});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label15->text(), QStringLiteral("vu"));
    EXPECT_EQ(r->Label16->text(), QStringLiteral("レベル１"));
    EXPECT_EQ(r->Label17->text(), QStringLiteral("山田　太郎"));
    EXPECT_EQ(r->Label18->text(), QStringLiteral("今の成績：30秒"));
    EXPECT_EQ(r->Label19->text(), QStringLiteral("獲得ポイント：11点×1→11点"));
    EXPECT_EQ(r->Label13->text(), QStringLiteral(" (このレベル　2回目)"));
    EXPECT_EQ(r->Label14->text(), QStringLiteral("（3回目)"));
    EXPECT_FALSE(r->Label2->isVisible());
    EXPECT_FALSE(r->Command4->isVisible());
    EXPECT_FALSE(r->Command5->isVisible());
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("BASEFRM")));
    // The timer handler is called directly: it reveals the two buttons and stops its own timer.
    r->Timer1_Timer();
    EXPECT_TRUE(r->Command4->isVisible());
    EXPECT_TRUE(r->Command5->isVisible());
    EXPECT_FALSE(r->Timer1->isActive());
}

// Row 0 of the level tables is no level: the screen of a level-0 result (a record another program may
// have left) reads nothing there, not even a count lying in that row, which no rebuild writes or clears.
TEST_F(Result, LevelZeroIsNoLevelOfTheTables) {
    addRecord(1, 50);
    // A count of 7 is planted in row 0; the screen must still read 0 for this level.
    fw::S().stats.TodayRuns(0, 1) = 7;
    practice::FrmSyuuryou* r = show({0, 30});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label16->text(), QString());
    EXPECT_EQ(r->Label13->text(), QStringLiteral(" (このレベル　0回目)"));
    EXPECT_EQ(r->Label14->text(), QStringLiteral("（1回目)"));
    EXPECT_FALSE(r->Label2->isVisible());
    r->Timer1_Timer();
    EXPECT_TRUE(r->Command4->isVisible());
    EXPECT_TRUE(r->Command5->isVisible());
}

TEST_F(Result, MessageAndSoundOfTheRun) {
    // A time-up shows 時間切れ with no sound. Any new level best plays 最高1. A personal best alone
    // plays snd8. A plain run at 120 plays snd10, while 121 plays nothing.
    struct Case { Run run; QString message; QStringList sounds; };
    const Case cases[] = {
        {{1, 99999, 1}, QStringLiteral("時間切れ"), {}},
        {{1, 30, 0, 1, 1}, QStringLiteral("！！！最高新記録！！！"), {QStringLiteral("最高1")}},
        {{1, 30, 0, 1, 0}, QStringLiteral("新記録おめでとう"), {QStringLiteral("snd8")}},
        {{1, 30, 0, 0, 1}, QStringLiteral("！！！最高新記録！！！"), {QStringLiteral("最高1")}},
        {{1, 120, 0, 0, 0}, QString(), {QStringLiteral("snd10")}},   // at the pass-line time
        {{1, 121, 0, 0, 0}, QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.result);
        practice::FrmSyuuryou* r = show(c.run);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Label20->isVisible(), !c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(r->Label20->text(), c.message);
        }
        EXPECT_EQ(played(), c.sounds);
        // Both record flags are reset once the screen has shown them.
        EXPECT_EQ(fw::S().stats.NewPersonalBest, 0);
        EXPECT_EQ(fw::S().stats.NewLevelBest, 0);
        if (c.run.timeUp) {
            EXPECT_EQ(r->Label18->text(), QStringLiteral("記録なし"));
            EXPECT_EQ(r->Label19->text(), QStringLiteral("獲得ポイント：0点×1→0点"));
        }
        // Each case unloads the form so the next show() builds a fresh one.
        plat::unloadForm(QStringLiteral("FrmSyuuryou"));
        plat::doEvents();
    }
}

TEST_F(Result, ClearingTheLastLevel) {
    // A banner shows unless a later level can never be cleared. 合格 plays only when the level had
    // not been cleared before.
    struct Case { int clearedBefore; int unreachableLevel; bool banner; QStringList sounds; };
    const Case cases[] = {
        {0, 0, true, {QStringLiteral("snd10"), QStringLiteral("合格")}},
        {1, 0, true, {QStringLiteral("snd10")}},
        {0, 5, false, {QStringLiteral("snd10"), QStringLiteral("合格")}},   // a level with ClearRuns 9999
    };
    // Together with the run that show() records, level 3 has three runs today.
    addRecord(3, 30);
    addRecord(3, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unreachableLevel * 10 + c.clearedBefore);
        // ClearRuns of 9999 makes level 5 unreachable for this case only, and the next case resets
        // it.
        fw::S().criteria.ClearRuns[5] = c.unreachableLevel ? 9999 : 0;
        practice::FrmSyuuryou* r = show({3, 30, 0, 0, 0, c.clearedBefore});
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->Label2->isVisible());
        EXPECT_EQ(r->Label2->text(), QStringLiteral("このレベルクリア"));
        EXPECT_EQ(r->Picture1->isVisible(), c.banner);
        EXPECT_EQ(played(), c.sounds);
        r->Timer1_Timer();   // the buttons take the banner's place
        EXPECT_FALSE(r->Picture1->isVisible());
        EXPECT_TRUE(r->Command4->isVisible());
        EXPECT_TRUE(r->Command5->isVisible());
        plat::unloadForm(QStringLiteral("FrmSyuuryou"));
        plat::doEvents();
    }
}

TEST_F(Result, ClearingAnotherLevelShowsNoBannerNorPassSound) {
    addRecord(1, 30);
    addRecord(1, 30);
    practice::FrmSyuuryou* r = show({1, 30});
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->Label2->isVisible());
    EXPECT_FALSE(r->Picture1->isVisible());
    EXPECT_FALSE(played().contains(QStringLiteral("合格")));
}

TEST_F(Result, RetryIsWithheldAfterEnoughOfAClearedLevel) {
    // Level 1: 3 runs and 30 points clear it; 5 runs within the day are over-practice.
    struct Case { int level; const char* runLimit; int runs; int lastLevelCleared; bool retry; QString label2; };
    const Case cases[] = {
        {1, "5", 5, 0, false, QStringLiteral("次のレベルへ進みましょう")},
        {1, "5", 4, 0, true, QStringLiteral("このレベルクリア")},
        {1, "0", 5, 0, true, QStringLiteral("このレベルクリア")},
        {1, "5", 5, 1, true, QStringLiteral("このレベルクリア")},
        {3, "5", 5, 0, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.runLimit) + " " + std::to_string(c.runs) + " " + std::to_string(c.level));
        tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
        // One record fewer than runs is written, because show() adds the last one. For example, 5
        // runs means 4 written here plus 1.
        for (int i = 1; i < c.runs; ++i) addRecord(c.level, 30);
        // A limit of "0" turns the over-practice check off.
        fw::S().criteria.OverpracticeRunLimit[c.level] = QString::fromLatin1(c.runLimit);
        fw::S().board.LastLevelCleared = c.lastLevelCleared;
        practice::FrmSyuuryou* r = show({c.level, 30});
        ASSERT_NE(r, nullptr);
        r->Timer1_Timer();
        EXPECT_TRUE(r->Command4->isVisible());
        EXPECT_EQ(r->Command5->isVisible(), c.retry);
        EXPECT_EQ(r->Label2->text(), c.label2);
        EXPECT_EQ(r->Label2->isVisible(), !c.label2.isEmpty());
        plat::unloadForm(QStringLiteral("FrmSyuuryou"));
        plat::doEvents();
    }
}

TEST_F(Result, MenuButtonGoesBackToTheBoard) {
    bool boardShown = false;
    // A plain form is registered under the board's name when none is, so the menu button has
    // something to show.
    if (!plat::isRegistered(QStringLiteral("seisekitime1")))
        plat::registerForm(QStringLiteral("seisekitime1"), [] { return new plat::Form(QStringLiteral("seisekitime1")); });
    practice::FrmSyuuryou* r = show({});
    ASSERT_NE(r, nullptr);
    r->Timer1_Timer();
    // Space on the focused button activates it, just as a click would.
    QTest::keyClick(r->Command4, Qt::Key_Space);
    plat::doEvents();
    boardShown = plat::loadedFormNames().contains(QStringLiteral("seisekitime1"));
    EXPECT_TRUE(boardShown);
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("FrmSyuuryou")));
}

TEST_F(Result, AgainStartsTheSameLevel) {
    practice::FrmSyuuryou* r = show({2, 30});
    ASSERT_NE(r, nullptr);
    r->Timer1_Timer();
    QTest::keyClick(r->Command5, Qt::Key_Return);
    plat::doEvents();
    // Return on the retry button opens the drill at level 2 and closes both the result screen and
    // BASEFRM.
    reduce::MainFrm* f = drill();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(fw::S().run.SelectedLevel, 2);
    EXPECT_EQ(f->sLabel8->text(), QStringLiteral("レベル２"));
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("FrmSyuuryou")));
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("BASEFRM")));
}

// ---- the course of steps (switched on here only) -------------------------------------------------

class Course : public Result {
protected:
    // The course has 3 steps and at most 2 laps. Step i plays level i and needs 2, 3 and 1 passes
    // for steps 1, 2 and 3; index 0 is unused.
    void SetUp() override {
        Result::SetUp();
        auto& st = fw::S();
        fw::program().CourseMode = 1;
        auto& c = st.course;
        c.CourseLength = 3;
        c.CourseMaxLaps = 2;
        const int levels[] = {0, 1, 2, 3}, passes[] = {0, 2, 3, 1};
        for (int i = 1; i <= 3; ++i) {
            c.StepLevelTable[i] = levels[i];
            c.StepPassTable[i] = passes[i];
        }
    }
    // The position is written to the step file so that the screen's reads agree with it.
    void position(int step, int passes, int tries, int lap) {
        auto& c = fw::S().course;
        c.CurrentStep = step;
        c.StepPasses = passes;
        c.StepTries = tries;
        c.CourseLap = lap;
        c.CourseWrapped = 0;
        practice::WriteStepRecord();
    }
};

TEST_F(Course, PassOpensTheNextStepAndThePanel) {
    // Step 2 already has 2 of its 3 passes, so this run passes the step and step 3 opens with 0 of
    // its 1 pass.
    position(2, 2, 4, 0);
    practice::FrmSyuuryou* r = show({2, 30});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label18->text(), QStringLiteral("今の成績：30秒  合格"));
    EXPECT_EQ(r->Label6->text(), QStringLiteral("ステップ2合格"));
    EXPECT_EQ(r->Label3->text(), QStringLiteral("合格"));
    EXPECT_EQ(r->Label4->text(), QStringLiteral("1回"));
    const QStringList rows{
        QStringLiteral("　ステップ 1 レベル 1      2回"),
        QStringLiteral("　　　　　 2 　　　 2      3回"),
        QStringLiteral("＊　　　　 3 　　　 3   0/ 1回＊"),
    };
    QStringList shown;
    for (int i = 0; i < r->List1->count(); ++i) shown << r->List1->item(i)->text();
    EXPECT_EQ(shown, rows);
    const QByteArray file = tsupport::Installation::readBytes(practice::StepFilePath());
    // The step file holds 8 bytes per pupil; with the one pupil written here, that is 8 bytes in
    // all.
    ASSERT_EQ(file.size(), 8);
    EXPECT_EQ(file, QByteArray("\x03\x00\x00\x00\x00\x00\x00\x00", 8));
    // In course mode the pass leaves Timer1 idle; Timer2 then shows the course panel instead of
    // the buttons.
    EXPECT_FALSE(r->Timer1->isActive());
    r->Timer2_Timer();
    EXPECT_TRUE(r->Picture2->isVisible());
    EXPECT_FALSE(r->Command4->isVisible());
    EXPECT_FALSE(r->Command5->isVisible());
}

TEST_F(Course, TryAndLapCounting) {
    position(1, 0, 0, 0);
    // A 70 against a pass time of 60 counts as a try. Step 1 needs 2 passes and has 1 try.
    auto captions = practice::CountRunTowardsStep(70, 60);   // slower than the pass time: a try
    EXPECT_EQ(captions.label6, QStringLiteral("ステップ1"));
    EXPECT_EQ(captions.label3, QStringLiteral("0回"));
    EXPECT_EQ(captions.label4, QStringLiteral("2回"));
    EXPECT_EQ(captions.label5, QStringLiteral("1回"));

    position(3, 0, 2, 0);
    // Passing the last step wraps the course to step 1 and starts lap 1; reading the record back
    // shows this was saved.
    captions = practice::CountRunTowardsStep(59, 60);   // the last step passed: a new lap
    EXPECT_EQ(captions.label6, QStringLiteral("1周目合格"));
    EXPECT_EQ(captions.label3, QString());
    const auto& c = fw::S().course;
    EXPECT_EQ(c.CurrentStep, 1);
    EXPECT_EQ(c.CourseLap, 1);
    EXPECT_EQ(c.CourseWrapped, 0);
    practice::ReadStepRecord();
    EXPECT_EQ(c.CurrentStep, 1);
    EXPECT_EQ(c.CourseLap, 1);
    EXPECT_EQ(c.CourseFinished, 0);
}

TEST_F(Course, ReadingAPupilBeyondTheFileStartsAtStepOne) {
    // Pupil 7 has no record in the file yet, so reading gives step 1 and lap 0. Writing then
    // extends the file to 7 × 8 bytes.
    fw::S().pupil.CurrentPupil = 7;
    practice::ReadStepRecord();
    EXPECT_EQ(fw::S().course.CurrentStep, 1);
    EXPECT_EQ(fw::S().course.CourseLap, 0);
    position(2, 1, 0, 0);
    EXPECT_EQ(tsupport::Installation::readBytes(practice::StepFilePath()).size(), 7 * 8);
}

// A link at the step file's name (to the roster here) or a FIFO: the pupil's run is counted on
// screen, the teacher is told what lies there, and nothing is read or written through it.
TEST_F(Course, ALinkOrFifoAtTheStepFilesNameIsNamedAndNeverWrittenThrough) {
    const QString step = plat::resolve(practice::StepFilePath());
    const QString roster = inst.common + QStringLiteral("新名簿.txt");
    struct Case { const char* name; QString kind; bool (*place)(const QString& at, const QString& to); };
    // QFile::link puts a link at the step file's path pointing to the roster. mkfifo creates a
    // FIFO at that path instead.
    const Case cases[] = {
        {"a link", QStringLiteral("リンク"), [](const QString& at, const QString& to) { return QFile::link(to, at); }},
        {"a FIFO", QStringLiteral("ファイルではないもの（FIFOや装置）"),
         [](const QString& at, const QString&) { return mkfifo(QFile::encodeName(at).constData(), 0666) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(step);
        ASSERT_TRUE(c.place(step, roster));
        // The roster's bytes are kept so the test can show nothing was written through the link.
        const QByteArray before = tsupport::Installation::readBytes(roster);
        env.boxes.shown.clear();
        fw::S().course.CurrentStep = 2;
        fw::S().course.StepPasses = 2;
        practice::FrmSyuuryou* r = show({2, 30});
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Label6->text(), QStringLiteral("ステップ2合格"));
        // At least one box must show, and every box shown must carry the exact notice naming what
        // lies at the path.
        ASSERT_FALSE(env.boxes.shown.isEmpty());
        for (const auto& box : env.boxes.shown) {
            EXPECT_EQ(box.title, QStringLiteral("注意"));
            EXPECT_EQ(box.text, QStringLiteral("「ステップ.dat」は%1なので、読みも書きもしません。\r\n%2").arg(c.kind, step));
        }
        EXPECT_EQ(tsupport::Installation::readBytes(roster), before);
        struct stat st {};
        // lstat inspects the link itself rather than its target, proving the link or FIFO is still
        // in place.
        ASSERT_EQ(::lstat(QFile::encodeName(step).constData(), &st), 0);
        EXPECT_TRUE(c.kind == QStringLiteral("リンク") ? S_ISLNK(st.st_mode) : S_ISFIFO(st.st_mode));
        // All forms are unloaded between cases.
        plat::unloadAllForms();
    }
    QFile::remove(step);
}

}  // namespace
}  // namespace vutest
