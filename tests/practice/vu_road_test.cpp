// The whole road of vu by key presses: a run of level 1, its result screen, the board and the record.
#include "tests/practice/vu_helpers.h"
#include "tests/support/keys_at_end.h"

#include <QListWidget>

namespace vutest {
namespace {

using Road = VuFixture;

void checkResultScreen(practice::FrmSyuuryou* r) {
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Label15->text(), QStringLiteral("vu"));
    EXPECT_EQ(r->Label16->text(), QStringLiteral("レベル１"));
    EXPECT_EQ(r->Label17->text(), QStringLiteral("山田　太郎"));
    EXPECT_EQ(r->Label18->text(), QStringLiteral("今の成績：30秒"));
    EXPECT_EQ(r->Label19->text(), QStringLiteral("獲得ポイント：11点×1→11点"));
    EXPECT_EQ(r->Label13->text(), QStringLiteral(" (このレベル　1回目)"));
    EXPECT_EQ(r->Label14->text(), QStringLiteral("（1回目)"));
}

TEST_F(Road, LevelOneFromStartToTheRecord) {
    ASSERT_TRUE(plat::isRegistered(QStringLiteral("seisekitime1")));
    // start(1) comes from the fixture and leaves level 1's drill on screen.
    reduce::MainFrm* f = start(1);
    ASSERT_NE(f, nullptr);
    // sLabel9 counts down the questions left, from 10 to 1. The ten calls of tick(f, 3) account
    // for the 30 seconds that the result screen and the record both show.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(f->sLabel9->text(), QString::number(10 - i));
        tick(f, 3);
        answerRight(f);
    }
    EXPECT_EQ(fw::S().run.RunFinished, 1);
    // The standard sound list maps category 正解音2 to "snd2", so each of the ten right answers plays
    // it once.
    EXPECT_EQ(played().count(QStringLiteral("snd2")), 10);
    // The drill is unloaded once the run finishes; only the result screen remains.
    EXPECT_EQ(drill(), nullptr);
    practice::FrmSyuuryou* r = results();
    checkResultScreen(r);
    ASSERT_NE(r, nullptr);

    // Runs the result screen's timer once by hand so that Command4 shows and can take the Space.
    r->Timer1_Timer();
    QTest::keyClick(r->Command4, Qt::Key_Space);
    plat::doEvents();
    EXPECT_TRUE(plat::loadedFormNames().contains(QStringLiteral("seisekitime1")));
    EXPECT_FALSE(plat::loadedFormNames().contains(QStringLiteral("FrmSyuuryou")));

    // One run writes one 44-byte record. Bytes 24 to 28 match the first five characters of the
    // site text that writeCommon writes by default.
    const QByteArray file = tsupport::Installation::readBytes(inst.resultsFile());
    ASSERT_EQ(file.size(), 44);
    const fw::ResultRecord rec = fw::decodeResultRecord(file.constData());
    EXPECT_EQ(rec.PupilNumber, 1);
    EXPECT_EQ(rec.Level, 1);
    EXPECT_EQ(rec.ResultSeconds, 30);
    EXPECT_EQ(rec.RunDate, plat::oaToday());
    EXPECT_EQ(file.mid(24, 5), QByteArray("12345"));
}

// From the sign-in screen on: vu has the sign-in screen and the board.
TEST_F(Road, SignInRunAndBackToTheBoard) {
    ASSERT_TRUE(plat::isRegistered(QStringLiteral("namesel")));
    ASSERT_TRUE(plat::isRegistered(QStringLiteral("seisekitime1")));
    fw::program().SingleInstance = false;   // a copy of vu may be running on this machine
    plat::Form* sign = plat::showForm(QStringLiteral("namesel"));
    ASSERT_NE(sign, nullptr);
    auto* list = sign->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    // Presses Down until the highlighted row names 山田, at most count + 1 times, so a list without
    // that name ends the loop and the assert below fails.
    for (int i = 0; i < list->count() + 1 && !(list->currentItem() && list->currentItem()->text().contains(QStringLiteral("山田"))); ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(list->currentItem() && list->currentItem()->text().contains(QStringLiteral("山田")));
    // Return signs in the highlighted pupil, who is number 1 in the standard roster, and brings up
    // the board.
    QTest::keyClick(list, Qt::Key_Return);
    plat::doEvents();
    EXPECT_EQ(fw::S().pupil.CurrentPupil, 1);
    plat::Form* board = plat::loadedForm(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    // The key '1' on the board starts level 1's drill.
    QTest::keyClick(board, '1');
    plat::doEvents();
    reduce::MainFrm* f = drill();
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 10; ++i) {
        tick(f, 3);
        answerRight(f);
    }
    practice::FrmSyuuryou* r = results();
    checkResultScreen(r);
    ASSERT_NE(r, nullptr);
    r->Timer1_Timer();
    QTest::keyClick(r->Command4, Qt::Key_Space);
    plat::doEvents();
    EXPECT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
    // records() reads the results file back; this one run must leave exactly one record.
    const auto recs = records();
    ASSERT_EQ(recs.size(), 1);
    EXPECT_EQ(recs[0].ResultSeconds, 30);
    EXPECT_EQ(recs[0].Level, 1);
}

// Keys typed through the end of a timed-out run: none skips or shortens the result screen.
TEST(VuEndOfRun, TypingThroughATimeOutNeverSkipsTheResultScreen) {
    // The Program is built from vu's install and its board setup, and startRun(1) then leaves
    // level 1's drill running.
    tsupport::Program prog(QStringLiteral("vu"), &programs::vu::install, &programs::vu::SetupLevelsAndShowBoard);
    prog.startRun(1);
    ASSERT_NE(plat::loaded<reduce::MainFrm>(QStringLiteral("MainFrm")), nullptr);
    // startedAt reads the run's start tick. The tick drives the drill's own timer only while
    // MainFrm is still loaded, so a tick after the time-out does nothing.
    tsupport::expectTypingThroughTheEndKeepsTheResultScreen(
        prog, {[] { return fw::S().run.RunStartTimer; },
               [] {
                   if (auto* f = plat::loaded<reduce::MainFrm>(QStringLiteral("MainFrm"))) f->sTimer1_Timer();
               }});
}

}  // namespace
}  // namespace vutest
