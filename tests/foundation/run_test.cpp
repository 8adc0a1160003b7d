// Starting and ending a run: what is recorded, which screens follow, and that only the first end acts.
#include "framework/foundation/run.h"
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "tests/support/install.h"
#include "tests/support/installed_test.h"
#include "tests/support/results_support.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

QStringList shownLog;            // screens in the order they were activated
std::int64_t resultShownAt = 0;  // tick when the result screen came up

// Stands in for the drill form under the name MainFrm, which the form registry creates through
// SetUp's factory, so the test never holds the instance; its counters, cover list and hook are
// therefore static. SetUp resets them, except stoppedAt, which each stop overwrites.
class FakeDrill : public plat::Form, public fw::DrillSurface {
public:
    FakeDrill() : plat::Form(QStringLiteral("MainFrm")) {}
    void Activate() override { shownLog << formName(); }
    void stopRunClock() override {
        ++clockStops;
        stoppedAt = plat::tickMs();
    }
    // The cover text is logged before onCover runs, so a FinishRun re-entered from the hook
    // already finds the first cover recorded.
    void showEndCover(bool timeUp) override {
        covers << (timeUp ? QStringLiteral("時間切れ") : QStringLiteral("成績記録中"));
        if (onCover) onCover();
    }
    static inline int clockStops = 0;
    static inline std::int64_t stoppedAt = 0;
    static inline QStringList covers;
    static inline std::function<void()> onCover;
};

// Serves as BASEFRM, seisekitime1 and FrmSyuuryou. Each activation goes into the same log as the
// drill's, so one list shows the whole order of screens. Only FrmSyuuryou stamps resultShownAt.
class Screen : public plat::Form {
public:
    using plat::Form::Form;
    void Activate() override {
        shownLog << formName();
        if (formName() == QStringLiteral("FrmSyuuryou")) resultShownAt = plat::tickMs();
    }
};

class Run : public tsupport::InstalledTest {
protected:
    void SetUp() override {
        InstalledTest::SetUp();
        shownLog.clear();
        FakeDrill::clockStops = 0;
        FakeDrill::covers.clear();
        FakeDrill::onCover = nullptr;
        // The factories must be registered before StartRun or showForm asks for these names.
        plat::registerForm(QStringLiteral("MainFrm"), [] { return new FakeDrill; });
        for (const char* n : {"BASEFRM", "seisekitime1", "FrmSyuuryou"}) {
            const QString name = QString::fromUtf8(n);
            plat::registerForm(name, [name] { return new Screen(name); });
        }
        for (int L = 1; L <= 3; ++L) {
            st.identity.LevelNames[L] = QStringLiteral("レベル%1").arg(L);
            st.identity.LevelKind[L] = 1;
        }
        st.pupil.CurrentPupil = 7;
        st.run.SelectedLevel = 2;
    }
    void TearDown() override {
        FakeDrill::onCover = nullptr;
        // Dropping the registrations keeps later tests from building forms with this fixture's
        // factories.
        plat::forgetRegistrations();
    }
    QList<fw::ResultRecord> recorded() const { return tsupport::readResults(inst.resultsFile()); }
    bool drillLoaded() const { return plat::loadedForm(QStringLiteral("MainFrm")) != nullptr; }
};

TEST_F(Run, StartClearsTheRunStateAndShowsTheDrill) {
    auto& r = st.run;
    // Every run flag and counter is set to a nonzero value, so the reset can be seen.
    // SelectedLevel is left alone because the start must keep it.
    r.RunFinished = r.Recording = r.Judging = r.TimeUp = 1;
    r.PlusAckState = 2;
    r.CorrectCount = 9;
    fw::StartRun();
    EXPECT_EQ(r.RunFinished + r.Recording + r.Judging + r.TimeUp + r.PlusAckState + r.CorrectCount, 0);
    EXPECT_EQ(r.SelectedLevel, 2);
    EXPECT_EQ(shownLog, QStringList{QStringLiteral("MainFrm")});
}

TEST_F(Run, EndRecordsTheResultAndShowsTheResultScreenASecondLater) {
    // An ordinary end records the elapsed seconds, 42. A time-up end records 99999 whatever the
    // elapsed time, 210 here.
    const struct { int timeUp; int elapsed; const char* cover; int result; } cases[] = {
        {0, 42, "成績記録中", 42},
        {1, 210, "時間切れ", 99999},
    };
    for (const auto& c : cases) {
        // Removing the results file means each case reads back exactly the one record it wrote.
        QFile::remove(inst.resultsFile());
        shownLog.clear();
        FakeDrill::covers.clear();
        fw::StartRun();
        st.run.ElapsedSeconds = c.elapsed;
        st.run.TimeUp = c.timeUp;
        fw::FinishRun();

        EXPECT_EQ(FakeDrill::covers, QStringList{QString::fromUtf8(c.cover)});
        EXPECT_EQ(st.run.ResultTime, c.result);
        const auto recs = recorded();
        ASSERT_EQ(recs.size(), 1);
        EXPECT_EQ(recs[0].ResultSeconds, c.result);
        EXPECT_EQ(recs[0].PupilNumber, 7);
        EXPECT_EQ(recs[0].Level, 2);
        EXPECT_EQ(shownLog, (QStringList{QStringLiteral("MainFrm"), QStringLiteral("BASEFRM"),
                                         QStringLiteral("FrmSyuuryou")}));
        EXPECT_FALSE(drillLoaded());
        // The result screen must follow the clock stop by one second, with up to 50 ms of slack.
        EXPECT_GE(resultShownAt - FakeDrill::stoppedAt, 1000);
        EXPECT_LE(resultShownAt - FakeDrill::stoppedAt, 1050);
        // Unloading the screens lets the next case show them afresh, so its log starts from the
        // drill again.
        plat::unloadForm(QStringLiteral("FrmSyuuryou"));
        plat::unloadForm(QStringLiteral("BASEFRM"));
    }
}

// The run clock reaches the limit while the last answer's end is being shown: the first end decides.
TEST_F(Run, OnlyTheFirstEndOfARunActs) {
    fw::StartRun();
    st.run.ElapsedSeconds = 42;
    // The hook ends the run a second time, as a time-up, from inside the first end's cover. A
    // single cover, "成績記録中", and a single clock stop show that the nested end did nothing.
    FakeDrill::onCover = [this] {
        st.run.TimeUp = 1;
        fw::FinishRun();
    };
    fw::FinishRun();
    EXPECT_EQ(FakeDrill::covers, QStringList{QStringLiteral("成績記録中")});
    EXPECT_EQ(FakeDrill::clockStops, 1);

    // This end comes after the result screen is up and must not add a record or show that screen
    // again.
    fw::FinishRun();   // a late tick after the result screen is up
    const auto recs = recorded();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].ResultSeconds, 42);
    EXPECT_EQ(shownLog.count(QStringLiteral("FrmSyuuryou")), 1);
}

TEST_F(Run, PracticeLevelGoesBackToTheBoardWithoutARecord) {
    // A name containing 練 makes level 2 a practice level. The run then ends on seisekitime1
    // instead of FrmSyuuryou, with no record and with the clock never stopped.
    st.identity.LevelNames[2] = QStringLiteral("練習２");
    fw::StartRun();
    st.run.ElapsedSeconds = 30;
    fw::FinishRun();
    EXPECT_TRUE(recorded().isEmpty());
    EXPECT_EQ(shownLog, (QStringList{QStringLiteral("MainFrm"), QStringLiteral("BASEFRM"),
                                     QStringLiteral("seisekitime1")}));
    EXPECT_FALSE(drillLoaded());
    EXPECT_EQ(FakeDrill::clockStops, 0);
}

// A level without a time limit is not recorded, and the pupil is not left on the cover: the board
// comes back, as after a practice level.
TEST_F(Run, UntimedLevelGoesBackToTheBoardWithoutARecord) {
    // SetUp gives every level kind 1, which is timed; kinds 0 and 2 are both untimed here.
    for (int kind : {0, 2}) {
        shownLog.clear();
        st.identity.LevelKind[2] = kind;
        fw::StartRun();
        fw::FinishRun();
        EXPECT_TRUE(recorded().isEmpty());
        EXPECT_FALSE(drillLoaded());
        EXPECT_EQ(shownLog, (QStringList{QStringLiteral("MainFrm"), QStringLiteral("BASEFRM"),
                                         QStringLiteral("seisekitime1")}));
        // Each kind starts with no forms loaded, so its log begins again at MainFrm.
        plat::unloadAllForms();
    }
}

TEST_F(Run, WaitCatchesUpAfterABusyEvent) {
    // The drill is shown directly, without StartRun, so the wait has a drill form to unload.
    plat::showForm(QStringLiteral("MainFrm"));
    // Something holds the event loop for 600 ms right at the start of the wait.
    QTimer::singleShot(0, [this] { env.clock.tick += 600; });
    const std::int64_t start = plat::tickMs();
    fw::WaitThenShowResultScreen(1);
    EXPECT_GE(resultShownAt - start, 1000);
    EXPECT_LE(resultShownAt - start, 1050);
    EXPECT_FALSE(drillLoaded());
}

}  // namespace
