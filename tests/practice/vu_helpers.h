// A signed-in pupil of vu on a small installation, and a pupil's hands on the drill's keyboard.
#pragma once
#include "framework/foundation/helpers.h"
#include "framework/foundation/results.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/foundation/statistics.h"
#include "framework/practice/FrmSyuuryou.h"
#include "framework/practice/reducedrill.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace vutest {

class VuFixture : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst{QStringLiteral("vu")};

    void SetUp() override {
        env.clock.autoStepMs = 1;   // waits that watch the clock come to an end
        inst.writeStandardSetup();
        tsupport::Installation::writeBytes(inst.resultsFile(), QByteArray());
        beforeStart();
        programs::vu::install();
        fw::LoadStartupData();
        programs::vu::SetupLevelsAndShowBoard();
        plat::unloadForm(QStringLiteral("seisekitime1"));
        auto& st = fw::S();
        st.pupil.CurrentPupil = 1;
        st.pupil.CurrentPupilName = QStringLiteral("  山田　太郎        ");
        st.pupil.PupilStartTimer = plat::secondsSinceMidnight() - 300;
    }

    // What a test changes in the installation before the program starts.
    virtual void beforeStart() {}

    // A record of this pupil made `daysAgo` days before today.
    void addRecord(int level, int result, int daysAgo = 0, int pupil = 1) {
        fw::ResultRecord r;
        r.RunDate = plat::oaToday() - daysAgo;
        r.RunTimeOfDay = 0.25;
        r.PupilNumber = std::int16_t(pupil);
        r.Level = std::int16_t(level);
        r.ResultSeconds = result;
        const QByteArray old = tsupport::Installation::readBytes(inst.resultsFile());
        tsupport::Installation::writeBytes(inst.resultsFile(), old + fw::encodeResultRecord(r));
    }

    reduce::MainFrm* start(int level) {
        fw::S().run.SelectedLevel = level;
        fw::StartRun();
        return drill();
    }
    static reduce::MainFrm* drill() { return plat::loaded<reduce::MainFrm>(QStringLiteral("MainFrm")); }
    static practice::FrmSyuuryou* results() {
        return plat::loaded<practice::FrmSyuuryou>(QStringLiteral("FrmSyuuryou"));
    }

    // Types keys as a pupil would: ' ' is Space, '\b' Backspace.
    static void type(QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            if (!w) return;
            if (c == u' ') QTest::keyClick(w, Qt::Key_Space);
            else if (c == u'\b') QTest::keyClick(w, Qt::Key_Backspace);
            else QTest::keyClick(w, c.toLatin1());
        }
    }

    // Reads the problem from the form and types its answer in one step.
    static void answerRight(reduce::MainFrm* f) {
        const int d = f->qLabel1->text().toInt();
        const int n = f->qLabel2->text().toInt();
        const int g = fw::GreatestCommonDivisor(n, d);
        type(f, QStringLiteral("%1 %2 ").arg(d / g).arg(n / g));
    }

    // Moves the clock on and lets the run clock tick.
    void tick(reduce::MainFrm* f, int seconds) {
        env.clock.advanceMs(seconds * 1000);
        f->sTimer1_Timer();
    }

    // File names of the sounds played, without folders.
    QStringList played() const {
        QStringList names;
        for (const QString& p : env.sound.played) names << QFileInfo(p).completeBaseName();
        return names;
    }

    QList<fw::ResultRecord> records() const {
        const QByteArray b = tsupport::Installation::readBytes(inst.resultsFile());
        QList<fw::ResultRecord> out;
        for (int i = 0; i + fw::ResultRecordSize <= b.size(); i += fw::ResultRecordSize)
            out << fw::decodeResultRecord(b.constData() + i);
        return out;
    }
};

}  // namespace vutest
