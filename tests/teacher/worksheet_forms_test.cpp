// The worksheet settings screen driven as the teacher drives it, on to the page composer and back.
#include "framework/teacher/FormPrint0.h"
#include "tests/teacher/worksheet_support.h"

#include <QDir>
#include <QTest>

namespace {

class SettingsScreen : public wstest::WorksheetTest {
protected:
    teacher::FormPrint0* open() {
        return dynamic_cast<teacher::FormPrint0*>(plat::showForm(QStringLiteral("FormPrint0")));
    }
    // Buttons with a caption take clicks on their caption, at the left.
    static void click(QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
    }
    static void clickItem(QListWidget* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }
};

TEST_F(SettingsScreen, EveryChoiceRebuildsTheTableAndThePrintButtonOpensTheComposerOverIt) {
    writeSource({wstest::WorksheetTest::record(1, 1), wstest::WorksheetTest::record(2, 2),
                 wstest::WorksheetTest::record(3, 3), wstest::WorksheetTest::record(1, 4)});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    // On opening: level 1, everything printed, order shuffled.
    EXPECT_EQ(s->List1->count(), 8);
    EXPECT_EQ(s->List1->selectedItems().size(), 1);
    EXPECT_TRUE(s->Option1[1]->isChecked());
    EXPECT_TRUE(s->Check1->isChecked());
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 2);

    click(s->Check1);
    EXPECT_FALSE(s->Check1->isChecked());
    clickItem(s->List1, 2, Qt::ControlModifier);   // levels 1 and 3
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 3);
    EXPECT_EQ(m.cell(2, 2), "a3");
    clickItem(s->List1, 1);                        // level 2 alone
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 1);
    clickItem(s->List1, 2, Qt::ShiftModifier);     // levels 2 to 3
    EXPECT_EQ(fw::S().identity.PrintSourceRows, 2);
    EXPECT_EQ(m.cell(1, 2), "a2");

    click(s->Option1[5]);
    EXPECT_EQ(m.PrintColCount, "6");
    EXPECT_EQ(m.cell(1, 5), "b2");
    EXPECT_TRUE(m.cell(1, 3).isEmpty());

    QTest::mouseClick(s->Command1, Qt::LeftButton);
    auto* f = plat::loaded<teacher::frmPrint>(QStringLiteral("frmPrint"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(wstest::textsOf(f->Picture1->page).contains("５列目"));
    EXPECT_EQ(plat::loadedFormNames(), (QStringList{"FormPrint0", "frmPrint"}));

    QTest::mouseClick(f->Command8, Qt::LeftButton);
    plat::doEvents();
    EXPECT_EQ(plat::loadedFormNames(), QStringList{"FormPrint0"});
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    plat::doEvents();
    EXPECT_TRUE(plat::loadedFormNames().isEmpty());
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(SettingsScreen, AMissingSourceFileIsToldOnceAndTheScreenStillWorks) {
    auto* s = open();
    QTest::mouseClick(s->Command3, Qt::LeftButton);
    click(s->Option1[2]);
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].title, "注意");
    // The message names the folder where the file was looked for: the program folder.
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("「プロト.csv」が見つかりません。\r\n") + QDir::cleanPath(inst.programFolder));
    EXPECT_EQ(m.PrintColCount, "5");
    EXPECT_EQ(m.cell(1, 1), "①");
}

TEST_F(SettingsScreen, ASourceThatCannotBeReadIsToldAsUnreadableWithItsFolder) {
    // A folder in the file's place is there but cannot be read as a file.
    ASSERT_TRUE(QDir(inst.programFolder).mkdir(QStringLiteral("プロト.csv")));
    open();
    ASSERT_EQ(env.boxes.shown.size(), 1);
    EXPECT_EQ(env.boxes.shown[0].text,
              QStringLiteral("「プロト.csv」を読めません。\r\n") + QDir::cleanPath(inst.programFolder));
}

}  // namespace
