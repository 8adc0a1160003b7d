// The content sub-menu on the sign-in screen, with content units switched on for the test.
#include "framework/board/seisekitime1.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "framework/practice/namesel.h"
#include "platform/clock.h"
#include "platform/screens.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"
#include "tests/support/results_support.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using fw::S;

// Label3 is expected to read this prompt once a unit has been loaded through O.K. or Return; until
// then, Label3 shows the name of the highlighted unit.
const QString kUnitPrompt = QStringLiteral("実施する内容を選びなさい");

// Each test gets a fresh env and installation. Tests read env.boxes.shown for message boxes and
// env.sound.played for sounds, so no real dialog or sound is needed.
class ContentMenu : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;

    // The standard setup files are written before the program is installed. The content mode is
    // not set here: each test sets it through show(), before the startup data is loaded.
    void SetUp() override {
        inst.writeStandardSetup();   // 山田 (1), 佐藤 (2), 師匠 (99)
        programs::vu::install();
        fw::program().SingleInstance = false;
    }
    // Kind 1: an index of two text units, each with its criteria file.
    void writeTextUnits() {
        // The index's first line is the title that Label10 shows. Each line after it names one
        // unit, and List5 lists them in this order, so 漢字 is unit 1 and 熟語 is unit 2.
        write(inst.data + QStringLiteral("目次.txt"), {QStringLiteral("国語の書き取り,,,,,,,,,"),
                                                       QStringLiteral("漢字,,,,,,,,,"), QStringLiteral("熟語,,,,,,,,,")});
        // A line of asterisks splits a unit into sections. Each section gives two levels, so this
        // two-section unit loads with LevelCount 4 and the one-section 熟語 with 2.
        write(inst.data + QStringLiteral("漢字.txt"), {QStringLiteral("山川"), QStringLiteral("**********"),
                                                       QStringLiteral("田畑")});
        write(inst.data + QStringLiteral("熟語.txt"), {QStringLiteral("山林")});
        // Criteria files are numbered by unit, matching ContentNo. The third field of the data row
        // is the 30 that the first test reads back as ClearPoints[1].
        for (int n : {1, 2})
            write(inst.data + QStringLiteral("タイム回数データ%1.txt").arg(n),
                  {QStringLiteral("目標Time,最低Time,,,,,,,,,,"), QStringLiteral("60,120,30,3,1,0,0,7,1,0,0,0")});
    }
    static void write(const QString& path, const QStringList& lines) {
        tsupport::Installation::writeText(path, lines);
    }
    // ContentMode must be set before LoadStartupData so that the startup reads the content index.
    // The returned pointer may be null, so callers assert on it before use.
    practice::namesel* show(int kind) {
        fw::program().ContentMode = kind;
        fw::LoadStartupData();
        plat::showForm(QStringLiteral("namesel"));
        return plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    }
    static QStringList units(const practice::namesel* f) {
        QStringList r;
        for (int i = 0; i < f->List5->count(); ++i) r << f->List5->item(i)->text();
        return r;
    }
    // Arrow keys in the unit list, as a pupil picks a unit.
    static void pick(practice::namesel* f, int row) {
        f->List5->setFocus();
        for (int i = 0; i <= row; ++i) QTest::keyClick(f->List5, Qt::Key_Down);
    }
    // A key lands on the control that has the focus; the form sees it first.
    static void press(practice::namesel* f, Qt::Key key) {
        // When nothing has focus the key goes to the form itself. doEvents lets the handlers
        // queued by the key run before the test checks the result.
        QWidget* target = f->focusWidget() ? f->focusWidget() : f;
        QTest::keyClick(target, key);
        plat::doEvents();
    }
    static QStringList names(const practice::namesel* f) {
        QStringList r;
        for (int i = 0; i < f->List1->count(); ++i) r << f->List1->item(i)->text().left(8);
        return r;
    }
    // Sign-in is judged by whether the board form has been loaded.
    bool boardShown() const { return plat::loadedFormNames().contains(QStringLiteral("seisekitime1")); }
    // This is the state the sub-menu must come back to after a refused or failed choice. Because
    // the selection is empty, pick() can count its Down presses from the top again.
    static void expectMenuOpen(const practice::namesel* f) {
        EXPECT_TRUE(f->Picture10->isVisible());
        EXPECT_FALSE(f->Picture11->isVisible());
        EXPECT_TRUE(f->Command12->isEnabled());
        EXPECT_TRUE(f->List5->isEnabled());
        EXPECT_TRUE(f->List5->selectedItems().isEmpty());
    }
};

// One unit is chosen, loaded and then swapped for the other. LevelCount follows each unit's
// section count: 4 for 漢字, then 2 for 熟語.
TEST_F(ContentMenu, UnitIsChosenLoadedAndChangedBack) {
    writeTextUnits();
    practice::namesel* f = show(1);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Picture10->isVisible());
    EXPECT_TRUE(f->Command11->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("内容を選びなさい"));
    EXPECT_EQ(f->Label10->text(), QStringLiteral("国語の書き取り"));
    EXPECT_EQ(units(f), (QStringList{QStringLiteral("漢字"), QStringLiteral("熟語")}));
    EXPECT_EQ(f->List1->count(), 0);   // no names before a unit

    // O.K. with no unit chosen only opens the menu again.
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    expectMenuOpen(f);
    EXPECT_EQ(S().settings.ContentNo, 0);

    // Highlighting a unit already sets Label3 and ContentNo; only O.K. loads the unit.
    pick(f, 0);
    EXPECT_EQ(f->Label3->text(), QStringLiteral("漢字"));
    EXPECT_EQ(S().settings.ContentNo, 1);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    EXPECT_FALSE(f->Picture10->isVisible());
    EXPECT_FALSE(f->Picture5->isVisible());
    EXPECT_TRUE(f->Image1->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("漢字"));
    EXPECT_EQ(f->Label3->text(), kUnitPrompt);
    // Row 0 of the name list is the "－－－－－－" placeholder, so the first pupil is at row 1.
    EXPECT_EQ(f->List1->item(1)->text().left(8), QStringLiteral("小4 山田　太郎"));
    EXPECT_EQ(S().identity.LevelCount, 4);
    EXPECT_EQ(S().criteria.PassTime[1], 1000);
    EXPECT_EQ(S().criteria.ClearPoints[1], 30);   // from the unit's criteria file

    // "実施内容の変更" brings the menu back over the name list.
    QTest::mouseClick(f->Command11, Qt::LeftButton);
    expectMenuOpen(f);
    // The menu reopened with no selection, so two Down presses reach 熟語.
    pick(f, 1);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    EXPECT_EQ(f->Label4->text(), QStringLiteral("熟語"));
    EXPECT_EQ(S().identity.LevelCount, 2);
}

TEST_F(ContentMenu, EachUnitKeepsItsOwnResults) {
    writeTextUnits();
    // The results file numbered 2 belongs to unit 2 (熟語) and holds one run dated today.
    tsupport::writeResults(inst.data + QStringLiteral("成績累積データ2.dat"),
                           {tsupport::resultRecord(plat::today(), 1, 1, 30)});
    practice::namesel* f = show(1);
    pick(f, 1);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    EXPECT_EQ(S().stats.TotalRuns(1, 1), 1);
    // A pupil row with no results ends in seven blanks; with the unit 2 record, 山田's row does not.
    EXPECT_FALSE(f->List1->item(1)->text().endsWith(QStringLiteral("       ")));

    QTest::mouseClick(f->Command11, Qt::LeftButton);
    pick(f, 0);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    // Unit 1 has no results file, so switching to it leaves the count at zero and the row
    // blank-padded.
    EXPECT_EQ(S().stats.TotalRuns(1, 1), 0);
    EXPECT_TRUE(f->List1->item(1)->text().endsWith(QStringLiteral("       ")));

    // Coming back from the board, the names come at once under the unit's title.
    plat::unloadForm(QStringLiteral("namesel"));
    // Events are processed so the unload finishes before the form is shown again.
    plat::doEvents();
    plat::showForm(QStringLiteral("namesel"));
    f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    ASSERT_NE(f, nullptr);
    // The unit is still chosen, so the reopened form skips the menu and lists the placeholder plus
    // three pupils at once.
    EXPECT_FALSE(f->Picture10->isVisible());
    EXPECT_FALSE(f->Picture5->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("漢字"));
    EXPECT_EQ(f->List1->count(), 4);
}

TEST_F(ContentMenu, DoubleClickRefusesAUnitWithoutLevels) {
    // Kind 2 reads its index from the authoring folder under the common directory rather than from
    // the data folder.
    const QString authoring = inst.common + QStringLiteral("vu作成/data/");
    QDir().mkpath(authoring);
    // After the title line, each entry is a unit name followed by fields. 分数 names a question
    // file; 小数 does not.
    write(authoring + QStringLiteral("ポイント目次.txt"),
          {QStringLiteral("ポイント集"), QStringLiteral("分数,12345-0001たし算.txt,＊＊＊＊＊"), QStringLiteral("小数,＊＊＊＊＊")});
    write(authoring + QStringLiteral("12345-0001たし算.txt"), {QStringLiteral("a,b,c,d,e,f,g"), QStringLiteral("1,2,問,4,5,6,7")});
    write(inst.data + QStringLiteral("タイム回数データ2.txt"), {QStringLiteral("header,,,,,,,,,,,")});
    practice::namesel* f = show(2);
    ASSERT_EQ(units(f), (QStringList{QStringLiteral("分数"), QStringLiteral("小数")}));

    // One click selects 小数 first, so the double-click acts on that row; the double-click shows the
    // refusal and leaves the menu open.
    const QPoint at = f->List5->visualItemRect(f->List5->item(1)).center();
    QTest::mouseClick(f->List5->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(f->List5->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text, QStringLiteral("まだ小数の問題がありません。他の項目を選びなさい"));
    EXPECT_TRUE(env.boxes.shown[0].title.isEmpty());
    expectMenuOpen(f);

    // O.K. makes no such test: the unit loads all the same.
    EXPECT_EQ(f->Label3->text(), QStringLiteral("小数"));
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    EXPECT_FALSE(f->Picture10->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("小数"));
}

TEST_F(ContentMenu, AMissingUnitFileIsNamedAndTheMenuStays) {
    writeTextUnits();
    // With 熟語.txt gone, unit 2 cannot load.
    QFile::remove(inst.data + QStringLiteral("熟語.txt"));
    practice::namesel* f = show(1);
    pick(f, 1);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, QStringLiteral("注意"));
    // The box names the missing file. The menu returns to its open state, so another pick starts
    // from no selection.
    EXPECT_TRUE(env.boxes.shown[0].text.contains(QStringLiteral("熟語.txt")));
    expectMenuOpen(f);

    // Another unit still loads.
    pick(f, 0);
    QTest::mouseClick(f->Command12, Qt::LeftButton);
    EXPECT_FALSE(f->Picture10->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("漢字"));
}

TEST_F(ContentMenu, KeysTypedOverTheSubMenuStayInItAndReturnLoadsTheUnit) {
    writeTextUnits();
    practice::namesel* f = show(1);
    ASSERT_NE(f, nullptr);
    // Events are processed so the form's first focus is settled before any key is sent.
    plat::doEvents();
    // Tab, "3", Space and "1" while the sub-menu is up: none reaches the sign-in screen beneath.
    for (Qt::Key k : {Qt::Key_Tab, Qt::Key_3, Qt::Key_Space, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_3, Qt::Key_1,
                      Qt::Key_Backtab, Qt::Key_Space}) {
        press(f, k);
        // After every key the focus must still be inside the sub-menu panel; int(k) names the key
        // that broke this.
        ASSERT_TRUE(f->focusWidget() && f->Picture10->isAncestorOf(f->focusWidget())) << int(k);
    }
    // Combo1 still reads "全学年", so the "3" keys never reached the grade filter.
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("全学年"));
    EXPECT_TRUE(env.sound.played.isEmpty());   // "1" tried no sign-in
    expectMenuOpen(f);

    // Even a focus that slipped under the menu gives its key to no one.
    f->Combo1->setFocus();
    press(f, Qt::Key_3);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("全学年"));
    // The stray key also pulls the focus back to the unit list.
    EXPECT_EQ(f->focusWidget(), f->List5);

    // The arrow picks the first unit and Return loads it, as O.K. does.
    press(f, Qt::Key_Down);
    EXPECT_EQ(f->Label3->text(), QStringLiteral("漢字"));
    press(f, Qt::Key_Return);
    EXPECT_FALSE(f->Picture10->isVisible());
    EXPECT_EQ(f->Label4->text(), QStringLiteral("漢字"));
    EXPECT_EQ(f->Label3->text(), kUnitPrompt);
    EXPECT_EQ(f->Combo1->currentText(), QStringLiteral("全学年"));
    // The list is in roster order after the placeholder, and each entry is padded to 8 characters,
    // as the 師匠 row shows.
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("－－－－－－"), QStringLiteral("小4 山田　太郎"),
                                     QStringLiteral("小5 佐藤　花子"), QStringLiteral("大+ 師匠　　　")}));

    // And a pupil signs in.
    press(f, Qt::Key_Down);
    // Row 0 is the placeholder, so one Down reaches 山田. Label1 shows the name with a trailing
    // full-width blank.
    EXPECT_EQ(f->Label1->text(), QStringLiteral("小4 山田　太郎　"));
    press(f, Qt::Key_1);
    EXPECT_TRUE(boardShown());
}

TEST_F(ContentMenu, AUnitOfMoreLevelsThanTheProgramHasShowsAllItsLevelsOnTheBoard) {
    writeTextUnits();
    // Three sections of 120 characters: six levels, a practice level and a timed one for each.
    const QString section(120, QChar(0x5C71));
    write(inst.data + QStringLiteral("漢字.txt"), {section, QStringLiteral("**********"), section,
                                                   QStringLiteral("**********"), section});
    practice::namesel* f = show(1);
    plat::doEvents();
    // From no selection, Down highlights 漢字 and Return loads it, as O.K. would.
    press(f, Qt::Key_Down);
    press(f, Qt::Key_Return);
    ASSERT_FALSE(f->Picture10->isVisible());
    // Down picks the first pupil and "1" signs in, which loads the board.
    press(f, Qt::Key_Down);
    press(f, Qt::Key_1);
    auto* board = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    plat::doEvents();

    // Each level's caption is the unit name and its number; 練 marks the practice column that comes
    // before each timed one.
    const QStringList expected{QStringLiteral("漢字 1練"), QStringLiteral("漢字 1"), QStringLiteral("漢字 2練"),
                               QStringLiteral("漢字 2"),   QStringLiteral("漢字 3練"), QStringLiteral("漢字 3")};
    ASSERT_EQ(board->Label3.size(), 7u);     // the hidden template and six columns
    ASSERT_EQ(board->Command4.size(), 7u);
    QStringList shown;
    for (int i = 1; i <= 6; ++i) shown << board->Label3[i]->text();
    EXPECT_EQ(shown, expected);
    // The targets of the first and sixth columns differ, so each column reads its own level's
    // criteria.
    EXPECT_TRUE(board->Label7[1]->text().startsWith(QStringLiteral("目標=1000秒")));
    EXPECT_TRUE(board->Label7[6]->text().startsWith(QStringLiteral("目標=50秒")));
    // LastLevel follows the unit's six levels rather than the program's own count.
    EXPECT_EQ(S().identity.LastLevel, 6);

    // Signing in again keeps the unit's levels.
    plat::unloadForm(QStringLiteral("seisekitime1"));
    plat::doEvents();
    // The unit is still chosen, so the form opens straight on the name list and Down then "1"
    // signs in again.
    plat::showForm(QStringLiteral("namesel"));
    f = plat::loaded<practice::namesel>(QStringLiteral("namesel"));
    ASSERT_NE(f, nullptr);
    plat::doEvents();
    press(f, Qt::Key_Down);
    press(f, Qt::Key_1);
    board = plat::loaded<board::seisekitime1>(QStringLiteral("seisekitime1"));
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->Label3.size(), 7u);
    EXPECT_EQ(board->Label3[6]->text(), expected[5]);
}

}  // namespace
