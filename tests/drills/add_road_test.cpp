// The whole road of the addition and subtraction programs by key presses: sign-in, a level 3 run
// with its answers read off the screen, the result screen, back to the board, and the record.
#include "framework/practice/FrmSyuuryou.h"
#include "platform/screens.h"
#include "platform/system.h"
#include "programs/FracAdd1/identity.h"
#include "programs/FracSub1/identity.h"
#include "tests/drills/add_support.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace addtest;

namespace {

struct Road {
    const char* name;
    void (*install)();
    void (*levels)();
};

class ProgramRoad : public ::testing::TestWithParam<Road> {
protected:
    // The sign-in screen's instance lock lives in a folder of this test, apart from any copy of the
    // program that runs on the machine.
    QTemporaryDir tmp;
    QByteArray oldTmp = qgetenv("TMPDIR");
    void SetUp() override { qputenv("TMPDIR", tmp.path().toLocal8Bit()); }
    void TearDown() override {
        plat::releaseSingleInstance();
        if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTmp);
    }
};

TEST_P(ProgramRoad, SignInRunLevelThreeAndBackToTheBoard) {
    const Road road = GetParam();
    Program prog(QString::fromUtf8(road.name), road.install, road.levels, true);
    tsupport::Installation::writeBytes(prog.inst->resultsFile(), QByteArray());
    plat::unloadForm(QStringLiteral("seisekitime1"));

    plat::Form* sign = plat::showForm(QStringLiteral("namesel"));
    ASSERT_NE(sign, nullptr);
    auto* list = sign->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    for (int i = 0; i <= list->count() && !(list->currentItem() && list->currentItem()->text().contains(QStringLiteral("佐藤"))); ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(list->currentItem() && list->currentItem()->text().contains(QStringLiteral("佐藤")));
    QTest::keyClick(list, Qt::Key_Return);
    plat::doEvents();
    EXPECT_EQ(fw::S().pupil.CurrentPupil, 2);

    plat::Form* board = plat::loadedForm(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    QTest::keyClick(board, '3');
    plat::doEvents();
    add::MainFrm* f = drill();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sLabel7->text(), QStringLiteral("佐藤　花子"));
    EXPECT_EQ(f->sLabel8->text(), QStringLiteral("レベル３"));
    for (int i = 0; i < 10 && drill(); ++i) {
        prog.tick(f, 4000);
        typeAnswers(f, answerOnScreen(f));
    }
    tsupport::expectResultThenBoard(prog, QString::fromUtf8(road.name), QStringLiteral("レベル３"), 40, 2, 3);
}

INSTANTIATE_TEST_SUITE_P(
    AdditionAndSubtraction, ProgramRoad,
    ::testing::Values(Road{"FracAdd1", &programs::FracAdd1::install, &programs::FracAdd1::SetupLevelsAndShowBoard},
                      Road{"FracSub1", &programs::FracSub1::install, &programs::FracSub1::SetupLevelsAndShowBoard}),
    [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

}  // namespace
