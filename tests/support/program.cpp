#include "tests/support/program.h"

#include "framework/foundation/results.h"
#include "framework/foundation/run.h"
#include "framework/foundation/startup.h"
#include "framework/practice/FrmSyuuryou.h"
#include "platform/clock.h"
#include "platform/screens.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace tsupport {

void registerStandIn(const QString& name) {
    plat::registerForm(name, [name] { return new StandIn(name); });
}

Program::Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens,
                 const QList<QList<double>>& criteria) {
    inst = std::make_unique<Installation>(name);
    inst->writeStandardSetup();
    if (!criteria.isEmpty()) inst->writeCriteria(criteria);
    plat::forgetRegistrations();
    install();
    if (!realScreens)
        for (const char* n : {"seisekitime1", "FrmSyuuryou", "BASEFRM", "namesel"}) registerStandIn(QString::fromUtf8(n));
    fw::LoadStartupData();
    levels();   // SetupLevelsAndShowBoard: the level table, and the board shown
    auto& p = fw::S().pupil;
    p.CurrentPupil = 1;
    p.CurrentPupilName = QStringLiteral("山田　太郎          ");
    // Every reading of the fake clock moves it a little, so that waits end; run clocks are ticked by
    // hand.
    env.clock.autoStepMs = 1;
}

void Program::startRun(int level) {
    fw::S().run.SelectedLevel = level;
    fw::StartRun();
}

// Counts whole records only: with 44-byte records, a 100-byte file counts as 2.
int Program::recordCount() const {
    return int(Installation::readBytes(inst->resultsFile()).size() / fw::ResultRecordSize);
}

// n counts from 1, so record 1 starts at offset 0 and record 3 at twice the record size; n must
// lie within recordCount().
fw::ResultRecord Program::record(int n) const {
    const QByteArray b = Installation::readBytes(inst->resultsFile());
    return fw::decodeResultRecord(b.constData() + (n - 1) * fw::ResultRecordSize);
}

// The base name is compared without its last suffix, so "ok" matches both "a/ok.wav" and "ok.mp3",
// and each playing counts once.
int Program::played(const QString& base) const {
    int n = 0;
    for (const QString& p : env.sound.played)
        if (QFileInfo(p).completeBaseName() == base) ++n;
    return n;
}

void expectResultThenBoard(const Program& prog, const QString& title, const QString& levelName, int seconds,
                           int pupil, int level) {
    // Stops the test here if the result screen was never loaded, before its labels are read.
    auto* r = plat::loaded<practice::FrmSyuuryou>(QStringLiteral("FrmSyuuryou"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label15->text(), title);
    EXPECT_EQ(r->Label16->text(), levelName);
    EXPECT_EQ(r->Label18->text(), QStringLiteral("今の成績：%1秒").arg(seconds));
    // The buttons show half a second after the screen, and the pupil presses Space then.
    if (auto* fake = dynamic_cast<plat::FakeClock*>(&plat::clock())) fake->advanceMs(500);
    // The handler is called directly; on a clock that is not the fake one, no time is advanced
    // first.
    r->Timer1_Timer();
    QTest::keyClick(r->Command4, Qt::Key_Space);
    plat::doEvents();
    EXPECT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);

    ASSERT_EQ(prog.recordCount(), 1);
    const fw::ResultRecord rec = prog.record(1);
    EXPECT_EQ(rec.PupilNumber, pupil);
    EXPECT_EQ(rec.Level, level);
    EXPECT_EQ(rec.ResultSeconds, seconds);
}

}  // namespace tsupport
