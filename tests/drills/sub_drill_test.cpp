/*
 * Drives the FracSub1 subtraction drill on add::MainFrm through keys. The fixture starts the
 * program with its install and level setup. fixedProblems replaces the drill's random numbers with
 * a fixed list. kindOnScreen checks which widgets fit each problem kind and returns that kind. The
 * tests cover a full level 3 run, an improper minuend at level 1 and one minus a fraction at level
 * 2.
 */
#include "drills/add/addmainfrm.h"
#include "drills/sub/subgenerator.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"
#include "programs/FracSub1/identity.h"
#include "tests/drills/add_support.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace addtest;

namespace {

struct SubDrill : ::testing::Test {
    Program prog{QStringLiteral("FracSub1"), &programs::FracSub1::install,
                 &programs::FracSub1::SetupLevelsAndShowBoard};

    // r is captured by value, so the registered drill keeps the list after this call returns;
    // every problem is built from it through sub::subtractionStyle.
    void fixedProblems(std::vector<double> r) {
        add::registerDrillWith([r] { return sub::subtractionStyle(cycle(r)); });
    }
    QWidget* part(add::MainFrm* f, const char* name) {
        QWidget* w = f->findChild<QWidget*>(QString::fromUtf8(name));
        // EXPECT rather than ASSERT, so a missing widget is reported by name and the test goes on;
        // shown(nullptr) is then false.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The minuend is a plain "1" in the second kind; the drawing follows the kind.
    int kindOnScreen(add::MainFrm* f) {
        // Label4 showing means the second kind, where minuend cells 1 and 2 and Shape1 are hidden.
        const bool one = shown(part(f, "Label4"));
        EXPECT_EQ(shown(f->InputLabel2[1]), !one);
        EXPECT_EQ(shown(f->InputLabel2[2]), !one);
        EXPECT_EQ(shown(part(f, "Shape1")), !one);
        EXPECT_TRUE(shown(part(f, "Shape2")));
        EXPECT_TRUE(shown(part(f, "Shape3")));
        EXPECT_FALSE(shown(part(f, "Shape4")));
        EXPECT_FALSE(shown(f->Label1[2]));
        for (int i = 7; i <= 9; ++i) EXPECT_FALSE(shown(f->InputLabel2[i])) << i;
        EXPECT_EQ(f->Label1[0]->text(), QStringLiteral("－"));
        // 2 when the plain "1" label is shown, otherwise 1.
        return one ? 2 : 1;
    }
};

TEST_F(SubDrill, LevelThreeRunByKeysMixesKindsAndRecords) {
    add::MainFrm* f = prog.start(3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->sLabel2->text(), QStringLiteral("FracSub1"));
    std::set<int> kinds;
    int answered = 0;
    // The cap of 20 ends a drill that never stops; ten problems are expected.
    while (drill() && answered < 20) {
        kinds.insert(kindOnScreen(f));
        // Two seconds pass before each answer, so ten answers give ResultSeconds 20.
        prog.tick(f, 2000);
        typeAnswers(f, answerOnScreen(f));
        ++answered;
    }
    EXPECT_EQ(answered, 10);
    // Across ten problems level 3 must show both kinds.
    EXPECT_EQ(kinds, (std::set<int>{1, 2}));
    ASSERT_EQ(prog.recordCount(), 1);
    EXPECT_EQ(prog.record(1).Level, 3);
    EXPECT_EQ(prog.record(1).ResultSeconds, 20);
    ASSERT_NE(plat::loadedForm(QStringLiteral("FrmSyuuryou")), nullptr);
}

TEST_F(SubDrill, LevelOneMinuendMayBeImproper) {
    // With these draws the answer cells hold 7 and 6, so "7 6 " below types the correct 6/7.
    fixedProblems({0.25, 0.85, 0.4});   // 9/7 - 3/7
    add::MainFrm* f = prog.start(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kindOnScreen(f), 1);
    EXPECT_EQ(cellText(f, 1), QStringLiteral("7"));
    EXPECT_EQ(cellText(f, 2), QStringLiteral("9"));
    EXPECT_EQ(cellText(f, 4), QStringLiteral("3"));
    typeKeys(f, QStringLiteral("7 6 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
}

TEST_F(SubDrill, OneMinusAFractionWantsTheUnreducedDifference) {
    fixedProblems({0.0, 0.25});   // 1 - 2/6
    add::MainFrm* f = prog.start(2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kindOnScreen(f), 2);
    EXPECT_EQ(labelOf(f, QStringLiteral("Label4"))->text(), QStringLiteral("1"));
    EXPECT_EQ(cellText(f, 3), QStringLiteral("6"));
    EXPECT_EQ(cellText(f, 4), QStringLiteral("2"));

    // Typing the reduced 2/3 is not taken as correct; the wanted cells then show 6 and 4.
    typeKeys(f, QStringLiteral("3 2 "));
    EXPECT_EQ(fw::S().run.PlusAckState, 1);
    EXPECT_EQ(f->HyoujiLabel[5]->text(), QStringLiteral("6"));
    EXPECT_EQ(f->HyoujiLabel[6]->text(), QStringLiteral("4"));
    EXPECT_TRUE(shown(f->HyoujiLabel[6]));
    // The cursor never reaches the hidden cells.
    QTest::keyClick(f, Qt::Key_Left);
    QTest::keyClick(f, Qt::Key_Left);
    EXPECT_EQ(f->CursorCell, 6);
    typeKeys(f, QStringLiteral("++6 4 "));
    EXPECT_EQ(f->sLabel9->text(), QStringLiteral("9"));
}

}  // namespace
